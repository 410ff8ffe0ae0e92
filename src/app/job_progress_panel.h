#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <stop_token>

class QProgressBar;
class QToolButton;

namespace vorla {

// The bottom bar's view of the running jobs: a progress bar with "N / M" and a cancel button for the job started
// last that still runs (Esc cancels it too). Each job has a stop source of its own, which the window's own stop
// (its close) also sets.
// Usage: auto job = panel->begin(JobProgressPanel::Kind::Download, windowStop); run the job with job.stop; report
// progress(job.id, done, total) while it runs and finish(job.id) once its ending is shown.
class JobProgressPanel : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Extraction, Download, Conversion };
    struct Job {
        int id = 0;
        std::stop_token stop;
    };

    explicit JobProgressPanel(QWidget* parent);
    ~JobProgressPanel() override;

    Job begin(Kind kind, std::stop_token windowStop);
    void progress(int id, int done, int total);
    void finish(int id);
    // Asks the shown job to stop at its next picture; false when no job is shown.
    bool cancelShown();
    bool isShowing() const;

    QProgressBar* ProgressBar = nullptr;
    QToolButton* CancelButton = nullptr;

private:
    struct Running;
    void showLatest();

    std::map<int, std::unique_ptr<Running>> m_running; // by id: the last is the one shown
    int m_nextId = 1;
};

} // namespace vorla
