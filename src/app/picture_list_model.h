#pragma once

#include "picture_list.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QIcon>
#include <QTimer>

#include <array>
#include <functional>
#include <string>
#include <unordered_map>

namespace vorla {

// Shows the window's one PictureList as the three columns "序号", "图片地址" and "状态", with the kind icon in
// the first. Rows appended by jobs reach the view in batches (a short timer), so thousands of rows arriving one
// by one keep the window responsive; every other change first shows the rows still waiting.
class PictureListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A failed row's "×" is red and as tall as "√", readable at a glance.
    static constexpr unsigned kFailedMarkColour = 0xd0021b;
    static QFont failedMarkFont();

    explicit PictureListModel(QObject* parent = nullptr);

    const PictureList& list() const { return m_list; }

    bool appendIfNew(PictureKind kind, const std::string& address);
    // Appends without the duplicate test.
    void appendRow(PictureKind kind, const std::string& address);
    bool setStatus(RowId id, const std::string& status);
    // Why the row's picture was not saved; shown as the hover text of its "×".
    void setFailure(RowId id, const std::string& reason);
    // Where the row's picture was saved by the last download (empty: not saved).
    void setSavedFile(RowId id, const std::string& path);
    std::string savedFile(RowId id) const;
    bool remove(RowId id);
    void clear();
    // How often the list was emptied so far: a job tells from it whether the list was emptied under it.
    int clearCount() const { return m_clears; }
    // Shows the rows appended since the last batch now.
    void flush();

    const PictureRow* rowAt(int index) const;

    // For a core function that changes statuses in place: then statusesChanged() shows them.
    PictureList& editableList();
    void statusesChanged();
    // For a core function that adds or removes rows: the view shows the list anew afterwards.
    void editRows(const std::function<void(PictureList&)>& edit);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant failureText(const PictureRow& row) const;

    PictureList m_list;
    std::unordered_map<RowId, std::string> m_failures;   // the reason of each row's last failed download
    std::unordered_map<RowId, std::string> m_savedFiles; // the file of each row's last saved picture
    int m_clears = 0;
    int m_shown = 0; // rows the view knows of; the rest wait for the next batch
    QTimer m_batch;
    std::array<QIcon, 4> m_kindIcons;
};

} // namespace vorla
