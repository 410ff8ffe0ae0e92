// Pages from the browser companion: the window lists them as pages the browser saved, at their own address,
// with the page's cookies for that page's description document and pictures only.
#include "main_form.h"

#include "browser_page_job.h"
#include "cookies_txt.h"
#include "extraction_window_port.h"
#include "ui_bridge.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

#include <nlohmann/json.hpp>

namespace vorla {

namespace {

inline constexpr const char* kBusyText = "Vorla 正在提取另一个页面，请稍后再发送。";
inline constexpr const char* kNotReadyText = "Vorla 尚未进入工作页，请在窗口中查看提示。";

// The job's port, except that a message box is first told to the browser: the answer does not wait for the
// user to close the box.
class AnsweringPort : public ExtractionPort {
public:
    AnsweringPort(ExtractionPort& window, std::function<void(const std::string&)> beforeMessage)
        : m_window(window), m_beforeMessage(std::move(beforeMessage)) {}

    bool appendIfNew(PictureKind kind, const std::string& address) override {
        return m_window.appendIfNew(kind, address);
    }
    void appendRow(PictureKind kind, const std::string& address) override { m_window.appendRow(kind, address); }
    int rowCount() override { return m_window.rowCount(); }
    void showStatus(const std::string& text) override { m_window.showStatus(text); }
    void setExtractEnabled(bool enabled) override { m_window.setExtractEnabled(enabled); }
    bool readOption(Option option) override { return m_window.readOption(option); }
    void showMessage(const std::string& text) override {
        m_beforeMessage(text);
        m_window.showMessage(text);
    }
    void openAddress(const std::string& address) override { m_window.openAddress(address); }

private:
    ExtractionPort& m_window;
    std::function<void(const std::string&)> m_beforeMessage;
};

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
    // Answered once: at the first message box, or when the job ends.
    auto once = std::make_shared<std::function<void(const std::string&)>>(std::move(answer));
    auto answerNow = [this, once](const std::string& status) {
        if (!*once)
            return;
        (*once)(answerOf(m_model->list(), status));
        *once = nullptr;
    };
    auto shared = std::make_shared<const BrowserPage>(std::move(page));
    startExtraction([shared, pageJar, answerNow, bridge = m_bridge](ExtractionPort& window,
                                                                    const TransportTemplate& transport, CookieJar&) {
        AnsweringPort port(window,
                           [&](const std::string& text) { bridge->post([answerNow, text] { answerNow(text); }); });
        const ExtractionOutcome outcome = RunBrowserPageExtraction(*shared, port, transport, *pageJar);
        bridge->post([answerNow, text = outcome.text] { answerNow(text); });
    });
    m_pageCookies = pageJar;
}

} // namespace vorla
