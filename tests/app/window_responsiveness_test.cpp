#include "extraction_job.h"
#include "form_fixture.h"
#include "test_server.h"

#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <iostream>

using namespace vorla;
using test::TestServer;

// A product page answered with a huge error page: the status line shows its start, and the window keeps
// answering all along (the text is cut before it leaves the job).
TEST_F(FormTest, HugeErrorPageNeverFreezesTheWindow) {
    TestServer pages(TestServer::Scheme::Https);
    // An error that names neither a gone product nor the site's failure: its page goes to the status line.
    const std::string errorPage = "<h1>Server error</h1>" + std::string(20u << 20, 'x');
    pages.serveStatus("/100012345678.html", 400, errorPage);
    form->setTransport(pages.transport({"item.jd.com"}));
    enterWorkPage();

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestPause = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestPause = std::max(longestPause, now - last);
        last = now;
    });
    clock.start();
    beat.start(5);
    form->TBURLEdit->setText("https://item.jd.com/100012345678.html");
    form->OKSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return form->OKSpeedButton->isEnabled(); }, 60000));
    waitUntil([] { return false; }, 100); // the status line arrives after the button
    beat.stop();

    EXPECT_TRUE(statusMessage().starts_with("<h1>Server error</h1>xxx")) << statusMessage().substr(0, 100);
    EXPECT_LE(statusMessage().size(), 4 * kStatusTextLimit);
    EXPECT_LT(longestPause, 200) << "the event loop stood still for " << longestPause << " ms";
    std::cout << "[ pause    ] longest event-loop pause " << longestPause << " ms\n";
}
