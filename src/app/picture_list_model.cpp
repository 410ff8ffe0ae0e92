#include "picture_list_model.h"

#include "light_style.h"

#include <QBrush>
#include <QColor>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace vorla {

namespace {
constexpr int kBatchMilliseconds = 40;
}

PictureListModel::PictureListModel(QObject* parent) : QAbstractTableModel(parent) {
    initResources();
    m_batch.setSingleShot(true);
    m_batch.setInterval(kBatchMilliseconds);
    connect(&m_batch, &QTimer::timeout, this, &PictureListModel::flush);
    m_kindIcons = {QIcon(":/icons/kind-description.png"), QIcon(":/icons/kind-main.png"),
                   QIcon(":/icons/kind-colour.png"), QIcon(":/icons/kind-video.png")};
}

bool PictureListModel::appendIfNew(PictureKind kind, const std::string& address) {
    if (!m_list.isAddressNew(address))
        return false;
    appendRow(kind, address);
    return true;
}

void PictureListModel::appendRow(PictureKind kind, const std::string& address) {
    m_list.append(kind, address);
    if (!m_batch.isActive())
        m_batch.start();
}

void PictureListModel::flush() {
    m_batch.stop();
    if (m_shown == m_list.count())
        return;
    beginInsertRows({}, m_shown, m_list.count() - 1);
    m_shown = m_list.count();
    endInsertRows();
}

bool PictureListModel::setStatus(RowId id, const std::string& status) {
    if (!m_list.setStatus(id, status))
        return false;
    int row = m_list.indexOf(id);
    if (row < m_shown)
        Q_EMIT dataChanged(index(row, 2), index(row, 2));
    return true;
}

void PictureListModel::setFailure(RowId id, const std::string& reason) {
    if (m_list.find(id))
        m_failures[id] = reason;
}

void PictureListModel::setSavedFile(RowId id, const std::string& path) {
    if (m_list.find(id))
        m_savedFiles[id] = path;
}

std::string PictureListModel::savedFile(RowId id) const {
    const auto file = m_savedFiles.find(id);
    return file == m_savedFiles.end() ? std::string() : file->second;
}

bool PictureListModel::remove(RowId id) {
    m_failures.erase(id);
    m_savedFiles.erase(id);
    flush();
    int row = m_list.indexOf(id);
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    m_list.remove(id);
    m_shown = m_list.count();
    endRemoveRows();
    return true;
}

void PictureListModel::clear() {
    beginResetModel();
    m_batch.stop();
    m_list.clear();
    ++m_clears;
    m_failures.clear();
    m_savedFiles.clear();
    m_shown = 0;
    endResetModel();
}

PictureList& PictureListModel::editableList() {
    flush();
    return m_list;
}

void PictureListModel::statusesChanged() {
    if (m_shown > 0)
        Q_EMIT dataChanged(index(0, 2), index(m_shown - 1, 2));
}

void PictureListModel::editRows(const std::function<void(PictureList&)>& edit) {
    beginResetModel();
    m_batch.stop();
    edit(m_list);
    m_shown = m_list.count();
    endResetModel();
}

// The hover text of a "×": why the picture was not saved.
QVariant PictureListModel::failureText(const PictureRow& row) const {
    if (row.status != kStatusFailed)
        return {};
    const auto reason = m_failures.find(row.id);
    if (reason == m_failures.end())
        return {};
    return QString::fromUtf8("下载失败：") + QString::fromStdString(reason->second);
}

const PictureRow* PictureListModel::rowAt(int index) const {
    if (index < 0 || index >= m_list.count())
        return nullptr;
    return &m_list.rows()[static_cast<std::size_t>(index)];
}

// The application's font, grown so that "×" stands as tall as "√" (most fonts draw it much smaller), in bold.
QFont PictureListModel::failedMarkFont() {
    QFont font = QGuiApplication::font();
    const QFontMetricsF metrics(font);
    const qreal tick = metrics.tightBoundingRect(QString::fromUtf8(kStatusSaved)).height();
    const qreal cross = metrics.tightBoundingRect(QString::fromUtf8(kStatusFailed)).height();
    if (cross > 0 && tick > cross) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * tick / cross);
        else
            font.setPixelSize(static_cast<int>(std::ceil(font.pixelSize() * tick / cross)));
    }
    font.setBold(true);
    return font;
}

int PictureListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

int PictureListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const {
    const PictureRow* row = index.isValid() && index.row() < m_shown ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case 0:
            return role == Qt::DisplayRole ? QString::fromStdString(row->caption) : QVariant();
        case 1:
            return QString::fromStdString(row->address);
        default:
            if (role == Qt::DisplayRole)
                return QString::fromStdString(row->status);
            return failureText(*row);
        }
    }
    if (role == Qt::DecorationRole && index.column() == 0)
        return m_kindIcons[static_cast<std::size_t>(row->kind) % m_kindIcons.size()];
    if (role == Qt::TextAlignmentRole && index.column() == 2)
        return int(Qt::AlignCenter);
    if (index.column() == 2 && row->status == kStatusFailed) {
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(kFailedMarkColour));
        if (role == Qt::FontRole)
            return failedMarkFont();
    }
    return {};
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const kTitles[] = {"序号", "图片地址", "状态"};
    return section >= 0 && section < 3 ? QString::fromUtf8(kTitles[section]) : QVariant();
}

} // namespace vorla
