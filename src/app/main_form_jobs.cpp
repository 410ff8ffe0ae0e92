// The main window's job buttons, the address box and the picture list's commands: each checks on the
// user-interface thread, then hands the work to its core and the core's job a port of its own.
#include "main_form.h"

#include "address_intake.h"
#include "conversion_window_port.h"
#include "download_folder.h"
#include "download_window_port.h"
#include "extraction_job.h"
#include "extraction_window_port.h"
#include "http_picture_fetcher.h"
#include "job_progress_panel.h"
#include "job_threads.h"
#include "phone_job.h"
#include "phone_panel.h"
#include "picture_file_name.h"
#include "picture_list_commands.h"
#include "picture_view.h"
#include "saved_page.h"
#include "saved_page_job.h"
#include "start_download.h"
#include "ui_bridge.h"
#include "window_texts.h"

#include <unordered_set>
#include <variant>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace vorla {

void TMainForm::wireJobs() {
    connect(OKSpeedButton, &QToolButton::clicked, this, &TMainForm::OKSpeedButtonClick);
    // Enter in the address box extracts, as the button does while it is enabled.
    connect(TBURLEdit, &QLineEdit::returnPressed, this, [this] {
        if (OKSpeedButton->isEnabled())
            OKSpeedButtonClick();
    });
    connect(DownSpeedButton, &QToolButton::clicked, this, &TMainForm::DownSpeedButtonClick);
    connect(PhoneSpeedButton, &QToolButton::clicked, this, &TMainForm::PhoneSpeedButtonClick);
    connect(N1, &QAction::triggered, this, &TMainForm::N1Click);
    connect(N2, &QAction::triggered, this, &TMainForm::N2Click);
    connect(N3, &QAction::triggered, this, &TMainForm::N3Click);
    connect(ExportAction, &QAction::triggered, this, &TMainForm::ExportActionClick);
    connect(PicListView, &QAbstractItemView::doubleClicked, this, &TMainForm::N2Click);
    connect(PhoneWComboBox->lineEdit(), &QLineEdit::textEdited, this, [this] { PhoneWComboBoxChange(-1); });
    connect(PhoneWComboBox, &QComboBox::activated, this, &TMainForm::PhoneWComboBoxChange);
    for (QLineEdit* box : {PhoneWComboBox->lineEdit(), PicHeightEdit, SnapLabeledEdit})
        box->installEventFilter(this);
}

void TMainForm::showStatus(const std::string& text) {
    Dovrik(QString::fromStdString(text));
}

void TMainForm::showMessage(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    QMessageBox::information(this, QString::fromUtf8("提示"), shown);
}

// Addresses from pages hold blanks, "|", braces and lone "%" signs that a strict reading would refuse: they are
// read tolerantly (and so sent escaped). When the desktop cannot open one, the status line says so.
void TMainForm::openAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        Dovrik(QString::fromUtf8(kOpenAddressFailedText) + QString::fromStdString(address));
}

void TMainForm::setClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

void TMainForm::addressCopied(const std::string& address) {
    showStatus(std::string(kAddressCopiedText) + address);
}

void TMainForm::setDownloadEnabled(bool enabled) {
    DownSpeedButton->setEnabled(enabled);
}

void TMainForm::downloadJobEnabled(bool enabled) {
    if (enabled)
        m_downloadRunning = false;
    DownSpeedButton->setEnabled(enabled);
}

void TMainForm::TBURLEditMouseEnter() {
    const QString clipboard = QApplication::clipboard()->text();
    if (clipboard.isEmpty())
        return;
    std::optional<std::string> picked = ClipboardPickUp(clipboard.toStdString(), TBURLEdit->text().toStdString());
    if (!picked)
        return;
    TBURLEdit->setText(QString::fromStdString(*picked));
    TBURLEdit->end(false);
    m_model->clear();
    Dovrik(QString::fromUtf8(kPickedUpStatusText));
}

void TMainForm::OKSpeedButtonClick() {
    ExtractAddressCheck check = CheckExtractAddress(TBURLEdit->text().toStdString());
    if (check.outcome == ExtractAddressCheck::Outcome::NotHttp) {
        // No web address: the box may name a page that the browser saved.
        if (std::optional<std::filesystem::path> file = SavedPageFileOf(TBURLEdit->text().toStdString())) {
            startExtraction([file = *file](ExtractionPort& port, const TransportTemplate& transport, CookieJar& jar,
                                           std::stop_token stop) {
                return RunSavedPageExtraction(
                    {.file = file, .transport = transport, .cookieJar = &jar, .stop = std::move(stop)}, port);
            });
            return;
        }
        Dovrik(QString::fromUtf8(kNotHttpStatusText));
        return;
    }
    m_siteCode = check.site;
    if (check.outcome == ExtractAddressCheck::Outcome::Unrecognised) {
        showMessage(kUnrecognisedMessageText);
        return;
    }
    startExtraction([address = check.address, site = check.site](ExtractionPort& port,
                                                                 const TransportTemplate& transport, CookieJar& jar,
                                                                 std::stop_token stop) {
        return RunExtraction(
            {.address = address, .site = site, .transport = transport, .cookieJar = &jar, .stop = std::move(stop)},
            port);
    });
}

void TMainForm::startExtraction(
    std::function<ExtractionResult(ExtractionPort&, const TransportTemplate&, CookieJar&, std::stop_token)> job) {
    m_model->clear();
    m_pageCookies.reset();
    // A download under way keeps its button off; it turns it on itself when it ends.
    if (!m_downloadRunning)
        DownSpeedButton->setEnabled(true);
    OKSpeedButton->setEnabled(false);
    auto port = std::make_shared<ExtractionWindowPort>(m_bridge, this);
    m_record->set(std::nullopt);
    const JobProgressPanel::Job progress =
        JobProgress->begin(JobProgressPanel::Kind::Extraction, m_stopJobs.get_token());
    port->setJob(progress.id);
    // The ending is shown through the same port, so that it follows everything the job handed over.
    startJobThread(
        [job = std::move(job), port, transport = m_transport, jar = m_cookieJar, stop = progress.stop,
         record = m_record] {
            const ExtractionResult result = job(*port, transport, *jar, stop);
            record->set(result.record);
            ShowExtractionEnding(result, *port);
            port->jobEnded();
        },
        [this, id = progress.id] {
            OKSpeedButton->setEnabled(true);
            jobEnded(id);
        });
}

void TMainForm::showJobProgress(int job, int done, int total) {
    JobProgress->progress(job, done, total);
}

void TMainForm::jobEnded(int job) {
    JobProgress->finish(job);
}

namespace {

// The local file (not a folder) that a drag carries first, or the empty text.
QString draggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    const QString path = data->urls().first().toLocalFile();
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

} // namespace

void TMainForm::HandleDroppedPage(const QMimeData* data) {
    const QString file = draggedFile(data);
    if (MainPageControl->currentIndex() == 1 && !file.isEmpty())
        choosePage(file);
}

// The dialog starts in the user's downloads folder, where the browser saves pages (the home folder without one).
void TMainForm::OpenPageActionClick() {
    QString start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString file =
        QFileDialog::getOpenFileName(this, QString::fromUtf8("打开浏览器保存的商品详情页"), start,
                                     QString::fromUtf8("网页文件 (*.html *.htm *.mhtml *.mht);;所有文件 (*)"));
    if (!file.isEmpty())
        choosePage(file);
}

void TMainForm::choosePage(const QString& file) {
    TBURLEdit->setText(QDir::toNativeSeparators(file));
    TBURLEdit->end(false);
    Dovrik(QString::fromUtf8("已选择保存的网页，点击“提取”列出图片"));
}

// A file dragged over the address box or the list is taken as a saved page; anything else keeps the controls'
// own drag handling (text dropped into the box).
bool TMainForm::pageDrop(QObject* watched, QEvent* event) {
    if (watched != TBURLEdit && watched != PicListView->viewport())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drag = static_cast<QDropEvent*>(event);
    if (MainPageControl->currentIndex() != 1 || draggedFile(drag->mimeData()).isEmpty())
        return false;
    if (type == QEvent::Drop)
        HandleDroppedPage(drag->mimeData());
    drag->acceptProposedAction();
    return true;
}

void TMainForm::DownSpeedButtonClick() {
    if (std::optional<DownloadRequest> request = checkedDownload())
        startDownload(std::move(*request));
}

// The download button's checks over the whole list: the request, or nothing once the refusal is shown.
std::optional<DownloadRequest> TMainForm::checkedDownload() {
    std::variant<DownloadRequest, DownloadRefusal> start =
        StartDownload(ImageSaveDir->currentText().toStdString(), m_model->editableList());
    m_model->statusesChanged();
    if (const DownloadRefusal* refusal = std::get_if<DownloadRefusal>(&start)) {
        ShowDownloadRefusal(*refusal, *this);
        return std::nullopt;
    }
    return std::get<DownloadRequest>(std::move(start));
}

void TMainForm::PictureViewButtonClick() {
    if (!m_pictureView) {
        PictureFetcherFactory fetchers =
            m_fetcherFactory ? m_fetcherFactory : HttpPictureFetcher::factory(m_transport, m_pageCookies);
        m_pictureView = new PictureView(
            m_model, std::move(fetchers), [this](const std::vector<RowId>& rows) { downloadChosenRows(rows); },
            DownSpeedButton, this);
        // Beside the window where the desktop has room, else over it.
        const QRect frame = frameGeometry();
        const QRect desktop = screen()->availableGeometry();
        QPoint at(frame.right() + 8, frame.top());
        if (at.x() + m_pictureView->width() > desktop.right())
            at = {std::max(desktop.left(), desktop.right() - m_pictureView->width()), frame.top()};
        m_pictureView->move(at);
    }
    m_pictureView->show();
    m_pictureView->raise();
    m_pictureView->activateWindow();
}

void TMainForm::downloadChosenRows(const std::vector<RowId>& chosen) {
    if (!DownSpeedButton->isEnabled() || chosen.empty())
        return;
    std::optional<DownloadRequest> checked = checkedDownload();
    if (!checked)
        return;
    DownloadRequest& request = *checked;
    request.numberWidth = DecimalDigits(request.rows.size());
    const std::unordered_set<RowId> keep(chosen.begin(), chosen.end());
    std::erase_if(request.rows, [&](const PictureRow& row) { return !keep.contains(row.id); });
    startDownload(std::move(request));
}

void TMainForm::startDownload(DownloadRequest request) {
    request.saveVideos = DownloadVideoCheckBox->isChecked();
    DownSpeedButton->setEnabled(false);
    m_downloadRunning = true;
    auto port = std::make_shared<DownloadWindowPort>(m_bridge, this, request.folder, m_model->clearCount());
    const JobProgressPanel::Job progress = JobProgress->begin(JobProgressPanel::Kind::Download, m_stopJobs.get_token());
    port->setJob(progress.id);
    PictureFetcherFactory fetchers =
        m_fetcherFactory ? m_fetcherFactory : HttpPictureFetcher::factory(m_transport, m_pageCookies);
    // The ending is shown through the same port, so that it follows every row's mark.
    startJobThread(
        [request = std::move(request), port, fetchers, stop = progress.stop, record = m_record->get(),
         nameColours = m_nameColours] {
            const DownloadResult result = DownloadPictures(request, *port, fetchers, stop);
            if (record)
                WriteDownloadRecord(request, *record, nameColours);
            ShowDownloadEnding(result, *port);
            port->jobEnded();
        },
        [this, id = progress.id] {
            downloadJobEnabled(true);
            jobEnded(id);
        });
}

void TMainForm::PhoneSpeedButtonClick() {
    PhoneFolderCheck folders =
        checkPhoneFolders(TagDirLabeledEdit->text().toStdString(), OutLabeledEdit->text().toStdString());
    if (folders.missing != PhoneFolderCheck::Missing::None) {
        Dovrik(QString::fromStdString(PhoneFolderMissingText(folders)));
        return;
    }
    PhoneJobSettings settings;
    settings.inputFolder = folders.inputFolder;
    settings.outputFolder = folders.outputFolder;
    settings.widthText = PhoneWComboBox->currentText().toStdString();
    settings.heightText = PicHeightEdit->text().toStdString();
    settings.outputExtension = ENCODERComboBox->currentText().toStdString();
    settings.quality = ImageTrackBar->value();
    settings.leaveOutMainAndColour = NoSkuCheckBox->isChecked();
    settings.clean = AutoDeleteCheckBox->isChecked();
    settings.cutAtBlank = CutAtBlankCheckBox->isChecked();
    PhoneSpeedButton->setEnabled(false);
    auto port = std::make_shared<ConversionWindowPort>(m_bridge, this);
    const JobProgressPanel::Job progress =
        JobProgress->begin(JobProgressPanel::Kind::Conversion, m_stopJobs.get_token());
    port->setJob(progress.id);
    startJobThread(
        [settings, port, stop = progress.stop] {
            ShowConversionEnding(RunPhoneConversion(settings, *port, stop), *port);
            port->jobEnded();
        },
        [this, id = progress.id] {
            PhoneSpeedButton->setEnabled(true);
            jobEnded(id);
        });
}

void TMainForm::PhoneWComboBoxChange(int chosenEntry) {
    PhoneWidthChange change = vorla::PhoneWComboBoxChange(PhoneWComboBox->currentText().toStdString(), chosenEntry);
    if (change.widthText) {
        PhoneWComboBox->setEditText(QString::fromStdString(*change.widthText));
        PhoneWComboBox->lineEdit()->setCursorPosition(3);
    }
    if (change.heightText)
        PicHeightEdit->setText(QString::fromStdString(*change.heightText));
    if (change.quality)
        ImageTrackBar->setValue(*change.quality);
}

// Only digits and backspace reach the width, height and capture-width boxes (PicHeightEditKeyPress). Keys that
// type nothing (arrows, Delete, Home, End) and the keys that move the focus (Tab) are no characters and pass.
bool TMainForm::digitKeyFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    if (watched != PhoneWComboBox->lineEdit() && watched != PicHeightEdit && watched != SnapLabeledEdit)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    return !passesDigitKeyFilter(text.toUcs4().value(0));
}

int TMainForm::selectedRow() const {
    const QModelIndexList rows = PicListView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TMainForm::N1Click() {
    CopySelectedAddress(m_model->list(), selectedRow(), *this);
}

void TMainForm::N2Click() {
    OpenSelectedAddress(m_model->list(), selectedRow(), *this);
}

void TMainForm::N3Click() {
    const int row = selectedRow();
    m_model->editRows([row](PictureList& list) { DeleteSelectedRow(list, row); });
}

namespace {

// The export's formats as the save dialog offers them.
const std::array<std::pair<const char*, ExportFormat>, 3> kExportFilters = {{
    {"Shopify 商品 CSV (*.csv)", ExportFormat::Shopify},
    {"WooCommerce 商品 CSV (*.csv)", ExportFormat::WooCommerce},
    {"图片清单 CSV (*.csv)", ExportFormat::Pictures},
}};

} // namespace

void TMainForm::ExportActionClick() {
    QStringList filters;
    for (const auto& [filter, format] : kExportFilters)
        filters << QString::fromUtf8(filter);
    QString chosen = filters.front();
    const QString file = QFileDialog::getSaveFileName(
        this, QString::fromUtf8("导出商品"),
        QString::fromStdString(DownloadFolder(ImageSaveDir->currentText().toStdString()) + "/product.csv"),
        filters.join(";;"), &chosen);
    if (file.isEmpty())
        return;
    for (const auto& [filter, format] : kExportFilters) {
        if (chosen == QString::fromUtf8(filter))
            exportProduct(file, format);
    }
}

void TMainForm::exportProduct(const QString& file, ExportFormat format) {
    std::optional<ProductRecord> record = m_record->get();
    if (!record) {
        record.emplace();
        record->address = TBURLEdit->text().trimmed().toStdString();
    }
    const bool written =
        WriteWindowExport(file.toStdString(), format, DownloadFolder(ImageSaveDir->currentText().toStdString()),
                          m_model->list(), std::move(*record));
    Dovrik((written ? QString::fromUtf8("商品已导出到 ") : QString::fromUtf8("无法写入 ")) + file);
}

} // namespace vorla
