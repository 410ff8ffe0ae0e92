#include "browser_host.h"

#include "browser_batch.h"
#include "browser_message.h"
#include "message_frames.h"
#include "window_channel.h"

#include <nlohmann/json.hpp>

namespace vorla {

namespace {

using nlohmann::json;

// Chromium refuses a message from a host larger than 1 MB: the rows' list is cut well before that.
constexpr std::size_t kMostAnsweredRows = 2000;
constexpr auto kWindowWait = std::chrono::seconds(300);

bool answer(int out, const json& message) {
    return WriteFrame(out, message.dump(-1, ' ', false, json::error_handler_t::replace));
}

json refusal(std::string_view text) {
    return {{"ok", false}, {"error", text}};
}

json handPage(const BrowserPage& page) {
    std::optional<std::string> reply = HandPageToWindow(page, kWindowWait);
    if (!reply)
        return refusal(kWindowUnreachableText);
    json window = json::parse(*reply, nullptr, false);
    if (!window.is_object())
        return refusal(kWindowUnreachableText);
    json rows = json::array();
    if (window.contains("rows") && window["rows"].is_array()) {
        for (const json& row : window["rows"]) {
            if (rows.size() == kMostAnsweredRows)
                break;
            if (row.is_string())
                rows.push_back(row);
        }
    }
    return {{"ok", true},
            {"listed", window.value("listed", 0)},
            {"rows", std::move(rows)},
            {"status", window.value("status", std::string())}};
}

} // namespace

int ServeBrowser(int in, int out) {
    for (;;) {
        FrameResult frame = ReadFrame(in, kLargestBrowserMessage);
        if (const FrameError* error = std::get_if<FrameError>(&frame)) {
            if (*error == FrameError::TooLarge)
                answer(out, refusal(kMessageTooLargeText));
            return *error == FrameError::End ? 0 : 1;
        }
        const BrowserMessage message = ParseBrowserMessage(std::get<std::string>(frame));
        json reply;
        if (const auto* refused = std::get_if<MessageRefusal>(&message))
            reply = refusal(refused->text);
        else if (const auto* page = std::get_if<BrowserPage>(&message))
            reply = handPage(*page);
        else
            reply = RunBrowserBatch(std::get<BrowserBatch>(message),
                                    [out](const json& progress) { answer(out, progress); });
        if (!answer(out, reply))
            return 1;
    }
}

} // namespace vorla
