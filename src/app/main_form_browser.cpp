// Pages from the browser companion: the window lists them as pages the browser saved, at their own address,
// with the page's cookies for that page's description document and pictures only.
#include "main_form.h"

#include "browser_page_job.h"
#include "cookies_txt.h"
#include "extraction_window_port.h"
#include "ui_bridge.h"
#include "window_texts.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

#include <nlohmann/json.hpp>

namespace vorla {

namespace {

inline constexpr const char* kBusyText = "Vorla 正在提取另一个页面，请稍后再发送。";
inline constexpr const char* kNotReadyText = "Vorla 尚未进入工作页，请在窗口中查看提示。";

std::string answerOf(const PictureList& list, const std::string& status) {
    nlohmann::json rows = nlohmann::json::array();
    for (const PictureRow& row : list.rows())
        rows.push_back(row.address);
    const nlohmann::json answer = {{"listed", list.count()}, {"rows", std::move(rows)}, {"status", status}};
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

void TMainForm::extractBrowserPage(BrowserPage page, std::function<void(const std::string&)> answer) {
    bringToFront();
    if (MainPageControl->currentIndex() != 1)
        LoginButtonClick();
    if (MainPageControl->currentIndex() != 1)
        return answer(answerOf(PictureList(), kNotReadyText));
    if (!OKSpeedButton->isEnabled())
        return answer(answerOf(PictureList(), kBusyText));
    TBURLEdit->setText(QString::fromStdString(page.address));
    TBURLEdit->end(false);
    m_siteCode = page.site;

    auto pageJar = std::make_shared<CookieJar>();
    AddCookies(*pageJar, page.cookies);
    page.cookies.clear();
    // Answered once, when the job ends.
    auto once = std::make_shared<std::function<void(const std::string&)>>(std::move(answer));
    auto answerNow = [this, once](const std::string& status) {
        if (!*once)
            return;
        (*once)(answerOf(m_model->list(), status));
        *once = nullptr;
    };
    auto shared = std::make_shared<const BrowserPage>(std::move(page));
    // The browser is answered before the ending's boxes are shown: it does not wait for the user to close them.
    startExtraction([shared, pageJar, answerNow, bridge = m_bridge](
                        ExtractionPort& window, const TransportTemplate& transport, CookieJar&, std::stop_token stop) {
        const ExtractionResult result = RunBrowserPageExtraction(*shared, window, transport, *pageJar, stop);
        bridge->post([answerNow, text = ExtractionEndingStatus(result)] { answerNow(text); });
        return result;
    });
    m_pageCookies = pageJar;
}

} // namespace vorla
