#include "extraction_reason.h"

namespace vorla {

namespace {

using Ending = ExtractionEnding;

// What went wrong with a request, for a reason line: the HTTP status, or the transport's own message.
std::string failureWords(const HttpFailure& failure) {
    switch (failure.kind) {
    case HttpFailure::Kind::Http:
        return "HTTP " + std::to_string(failure.status);
    case HttpFailure::Kind::TooLarge:
        return "网页太大";
    case HttpFailure::Kind::Deadline:
        return "读取时间过长";
    case HttpFailure::Kind::BadAddress:
        return "网址含有控制字符";
    case HttpFailure::Kind::InternalRedirect:
        return "网页转向了本机或局域网内的地址，已拒绝";
    case HttpFailure::Kind::Stopped:
        return "已中断";
    case HttpFailure::Kind::Transport:
        break;
    }
    return failure.message.empty() ? std::string("网络错误") : failure.message;
}

// What showed that a product is gone or that the site failed.
std::string goneWords(const ExtractionResult& result) {
    if (result.failure.kind == HttpFailure::Kind::Http && result.failure.status != 0)
        return "HTTP " + std::to_string(result.failure.status);
    if (result.redirectedHome)
        return "链接被转到了网站首页";
    return result.detail;
}

} // namespace

std::string ExtractionReasonCode(const ExtractionResult& result) {
    switch (result.ending) {
    case Ending::Listed:
        return "listed";
    case Ending::NoDescriptionAddress:
        return "no-description-address";
    case Ending::DescriptionNotNamed:
        return "no-description";
    case Ending::DescriptionUnavailable:
        return "description-unavailable";
    case Ending::Refused:
        return "refused";
    case Ending::Gone:
        return "gone";
    case Ending::SiteError:
        return "site-error";
    case Ending::PageFailed:
        return result.failure.kind == HttpFailure::Kind::Http ? "http-" + std::to_string(result.failure.status)
                                                              : "page-failed";
    case Ending::SavedPageUnreadable:
        return "saved-page-unreadable";
    case Ending::SavedPageTooLarge:
        return "saved-page-too-large";
    case Ending::NotASavedPage:
        return "not-a-saved-page";
    case Ending::SavedPageTooComplex:
        return "saved-page-too-complex";
    case Ending::NoProductAddress:
        return "no-product-address";
    case Ending::Stopped:
        return "stopped";
    case Ending::Failed:
        break;
    }
    return "failed";
}

std::string ExtractionReasonText(const ExtractionResult& result) {
    switch (result.ending) {
    case Ending::Listed:
        return "列出图片 " + std::to_string(result.rowCount) + " 张";
    case Ending::NoDescriptionAddress:
        return "商品页中的详情地址为空";
    case Ending::DescriptionNotNamed:
        return "商品页没有给出详情地址";
    case Ending::DescriptionUnavailable:
        return "无法获取商品详情：" + failureWords(result.failure);
    case Ending::Refused:
        return "网站要求登录或安全验证（" + result.detail + "）：请在浏览器中打开并保存网页，再交给本程序";
    case Ending::Gone:
        return "商品已删除或下架（" + goneWords(result) + "）";
    case Ending::SiteError:
        return "网站暂时出错（" + goneWords(result) + "），请稍后再试" +
               (result.failure.retryAfter > 0 ? "（" + std::to_string(result.failure.retryAfter) + " 秒后）" : "");
    case Ending::PageFailed:
        return "无法获取商品页：" + failureWords(result.failure);
    case Ending::SavedPageUnreadable:
        return "无法读取该文件";
    case Ending::SavedPageTooLarge:
        return "该文件超过 64 MB，不是保存的网页";
    case Ending::NotASavedPage:
        return "该文件不是网页文件";
    case Ending::SavedPageTooComplex:
        return "该文件包含的部分太多或层次太深，不是保存的网页";
    case Ending::NoProductAddress:
        return "保存的网页中没有支持的商品详情页地址";
    case Ending::Stopped:
        return "已中断";
    case Ending::Failed:
        break;
    }
    return "提取时出现意外错误";
}

bool IsPartialListing(const ExtractionResult& result) {
    const bool descriptionMissed = result.ending == Ending::NoDescriptionAddress ||
                                   result.ending == Ending::DescriptionNotNamed ||
                                   result.ending == Ending::DescriptionUnavailable;
    return descriptionMissed && result.listedAny();
}

} // namespace vorla
