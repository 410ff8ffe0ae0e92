#include "job_progress_panel.h"

#include "window_texts.h"

#include <QProgressBar>
#include <QToolButton>

#include <optional>

namespace vorla {

namespace {

QString hintOf(JobProgressPanel::Kind kind) {
    switch (kind) {
    case JobProgressPanel::Kind::Extraction:
        return QString::fromUtf8(kExtractionProgressHint);
    case JobProgressPanel::Kind::Download:
        return QString::fromUtf8(kDownloadProgressHint);
    case JobProgressPanel::Kind::Conversion:
        return QString::fromUtf8(kConversionProgressHint);
    }
    return {};
}

} // namespace

// One running job: its own stop source, set by the cancel button or by the window's stop, and how far it is
// (total 0: not known, the bar shows that the job is busy).
struct JobProgressPanel::Running {
    Kind kind = Kind::Extraction;
    std::stop_source source;
    std::optional<std::stop_callback<std::function<void()>>> windowStop;
    int done = 0;
    int total = 0;
};

JobProgressPanel::JobProgressPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("JobProgressPanel");
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("JobProgressBar");
    ProgressBar->setGeometry(0, 2, 68, 14);
    ProgressBar->setAlignment(Qt::AlignCenter);
    ProgressBar->setFormat("%v / %m");
    CancelButton = new QToolButton(this);
    CancelButton->setObjectName("CancelJobButton");
    CancelButton->setAutoRaise(true);
    CancelButton->setIcon(QIcon(":/icons/cancel.png"));
    CancelButton->setToolTip(QString::fromUtf8(kCancelJobHint));
    CancelButton->setCursor(Qt::PointingHandCursor);
    CancelButton->setGeometry(70, 0, 20, 18);
    connect(CancelButton, &QToolButton::clicked, this, [this] { cancelShown(); });
    hide();
}

JobProgressPanel::~JobProgressPanel() = default;

JobProgressPanel::Job JobProgressPanel::begin(Kind kind, std::stop_token windowStop) {
    auto running = std::make_unique<Running>();
    running->kind = kind;
    std::stop_source source = running->source;
    running->windowStop.emplace(std::move(windowStop),
                                std::function<void()>([source]() mutable { source.request_stop(); }));
    const int id = m_nextId++;
    Job job{id, running->source.get_token()};
    m_running[id] = std::move(running);
    showLatest();
    return job;
}

void JobProgressPanel::progress(int id, int done, int total) {
    const auto job = m_running.find(id);
    if (job == m_running.end())
        return;
    job->second->done = done;
    job->second->total = total;
    if (job == std::prev(m_running.end()))
        showLatest();
}

void JobProgressPanel::finish(int id) {
    m_running.erase(id);
    showLatest();
}

bool JobProgressPanel::cancelShown() {
    if (m_running.empty())
        return false;
    Running& shown = *m_running.rbegin()->second;
    shown.source.request_stop();
    CancelButton->setEnabled(false); // the job ends at its next picture
    return true;
}

bool JobProgressPanel::isShowing() const {
    return !m_running.empty();
}

void JobProgressPanel::showLatest() {
    if (m_running.empty()) {
        hide();
        return;
    }
    const Running& shown = *m_running.rbegin()->second;
    if (shown.total > 0) {
        ProgressBar->setRange(0, shown.total);
        ProgressBar->setValue(shown.done);
    } else {
        ProgressBar->setRange(0, 0); // busy: how much is left is not known yet
    }
    ProgressBar->setToolTip(hintOf(shown.kind));
    CancelButton->setEnabled(!shown.source.stop_requested());
    show();
}

} // namespace vorla
