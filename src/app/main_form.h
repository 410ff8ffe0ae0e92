#pragma once

#include "browser_message.h"
#include "check_files.h"
#include "download_pictures.h"
#include "download_start_port.h"
#include "extraction_result.h"
#include "file_locations.h"
#include "http_client.h"
#include "list_command_port.h"
#include "picture_fetcher.h"
#include "picture_list_model.h"
#include "product_export.h"
#include "product_record_window.h"
#include "settings_file.h"
#include "site_hosts.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QMimeData;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace vorla {

// Status text when the desktop cannot open an address; the address follows it.
inline constexpr const char* kOpenAddressFailedText = "无法打开网址：";

class CaptureController;
class JobProgressPanel;
class PictureView;
class ExtractionPort;
class TAboutForm;
class UiBridge;

// The main window: the start page with the enter button, the work page with the address row, the settings
// panel and the picture list, and the bottom bar with the status line. It owns all state of the running
// program and hands every job a port that reaches it only through its UiBridge.
// Usage: TMainForm form(FindFileLocations(programFolder)); form.show(); closing it writes the settings (unless told
// not to).
class TMainForm : public QWidget, public CheckFilesPort, public DownloadStartPort, public ListCommandPort {
    Q_OBJECT
public:
    explicit TMainForm(FileLocations locations, QWidget* parent = nullptr);
    // A copy run from programFolder (which ends with a separator): Config.ini and the save folder lie in it.
    explicit TMainForm(const std::string& programFolder, QWidget* parent = nullptr)
        : TMainForm(FileLocations::beside(programFolder), parent) {}
    ~TMainForm() override;

    // Shows " " + text + "   @" + date and time on the status line; "\r\n" becomes "：". Any thread.
    void Dovrik(const QString& text);

    // Screen capture, done by the window's capture controller.
    void Snap_True();
    void Snap_Flase();
    void SnapScreen(int left, int top, int right, int bottom);

    // A second copy of the program reads the settings but never writes them.
    void setWritesSettings(bool writes) { m_writesSettings = writes; }
    // Brings the window to the front (restoring it when minimised): a second copy asked for it.
    void bringToFront();
    // Lists a page that the browser companion handed over, as a page the browser saved at its own address; answer
    // gets the window's answer for the browser (rows listed, last status) once, on this thread.
    void extractBrowserPage(BrowserPage page, std::function<void(const std::string&)> answer);

    const FileLocations& fileLocations() const { return m_locations; }
    PictureListModel& pictureList() { return *m_model; }
    int siteCode() const { return m_siteCode; }

    // What the ports hand over, on the user-interface thread.
    void showStatus(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void openAddress(const std::string& address) override;
    void setClipboardText(const std::string& text) override;
    void addressCopied(const std::string& address) override;
    void setDownloadEnabled(bool enabled) override;
    // The running download's own call: it enables the button as it ends.
    void downloadJobEnabled(bool enabled);
    void openFolder(const QString& folder);
    // A running job's progress in the bottom bar, and its end there.
    void showJobProgress(int job, int done, int total);
    void jobEnded(int job);

    // Where jobs connect to; tests point it at their local servers.
    void setTransport(TransportTemplate transport) { m_transport = std::move(transport); }
    const TransportTemplate& transport() const { return m_transport; }
    // Where the usage request goes on entering the work page; empty: nowhere. Tests point it at their servers.
    void setUsageAddress(std::string address) { m_usageAddress = std::move(address); }
    // Whether https can be used (asked on the enter button); tests may answer themselves.
    void setTlsCheck(std::function<bool()> check) { m_tlsAvailable = std::move(check); }
    // What the download fetches its pictures with; tests may give their own.
    void setPictureFetcherFactory(PictureFetcherFactory factory) { m_fetcherFactory = std::move(factory); }

    // Handlers, public so that tests can drive them as the controls do.
    void LoginButtonClick();
    void TBURLEditMouseEnter();
    void OKSpeedButtonClick();
    void DownSpeedButtonClick();
    void PhoneSpeedButtonClick();
    void N1Click();
    void N2Click();
    void N3Click();
    void ExportActionClick();
    // Writes the listed product's import file (or list of pictures) to the file; the status line says how it went.
    void exportProduct(const QString& file, ExportFormat format);
    void SpeedButton3Click();
    void Label12Click();
    void HandleDroppedFolder(QObject* target, const QMimeData* data);
    // A page file dropped on the address box or the list (or chosen with OpenPageAction) goes into the
    // address box; nothing starts until "提取".
    void HandleDroppedPage(const QMimeData* data);
    void OpenPageActionClick();
    // Opens the picture view beside the window (made on first use, kept for the session).
    void PictureViewButtonClick();
    PictureView* pictureView() const { return m_pictureView; }
    // The download of the chosen rows only, through the download button's checks and job; files are named as a
    // download of the whole list names them.
    void downloadChosenRows(const std::vector<RowId>& chosen);
    void SaveSettings();

    // Controls, named as the design names them.
    QStackedWidget* MainPageControl = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* ButtonPanel = nullptr;
    QLabel* StatusBar = nullptr;
    QToolButton* SnapSpeedButton = nullptr;
    JobProgressPanel* JobProgress = nullptr;  // the running job's progress and cancel button
    QToolButton* PictureViewButton = nullptr; // opens the picture view (F2)
    QWidget* SnapPanel = nullptr;
    QPushButton* LoginButton = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label5 = nullptr;
    QToolButton* SpeedButton11 = nullptr; // "关于程序"
    QToolButton* SpeedButton12 = nullptr; // "程序更新"
    QLabel* Label1 = nullptr;
    QLineEdit* TBURLEdit = nullptr;
    QToolButton* OKSpeedButton = nullptr;
    QToolButton* DownSpeedButton = nullptr;
    QToolButton* PhoneSpeedButton = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QWidget* ConfigPanel = nullptr;
    QCheckBox* BackgroundChkbox = nullptr;
    QCheckBox* MainPictuerChkBox = nullptr;
    QCheckBox* DownLstCheckBox = nullptr;
    QCheckBox* DownloadVideoCheckBox = nullptr; // "下载视频": the download saves the product video too
    QLineEdit* SnapLabeledEdit = nullptr;
    QLabel* Label11 = nullptr;
    QComboBox* ImageSaveDir = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QGroupBox* PhoneGroupBox3 = nullptr;
    QLineEdit* TagDirLabeledEdit = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QLineEdit* OutLabeledEdit = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QComboBox* PhoneWComboBox = nullptr;
    QLineEdit* PicHeightEdit = nullptr;
    QSlider* ImageTrackBar = nullptr;
    QComboBox* ENCODERComboBox = nullptr;
    QCheckBox* NoSkuCheckBox = nullptr;
    QCheckBox* AutoDeleteCheckBox = nullptr;
    QCheckBox* CutAtBlankCheckBox = nullptr;
    QLabel* Label12 = nullptr;
    QTreeView* PicListView = nullptr;
    QMenu* ListPopupMenu = nullptr;
    QAction* N1 = nullptr;             // "复制网址"
    QAction* N2 = nullptr;             // "打开网址"
    QAction* N3 = nullptr;             // "删除网址"
    QAction* ExportAction = nullptr;   // "导出商品"
    QAction* OpenPageAction = nullptr; // the address box's button that opens a page saved by the browser
    TAboutForm* AboutForm = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildBottomBar();
    void buildStartPage();
    void buildWorkPage();
    void buildConfigPanel();
    void buildConversionGroup();
    void buildPictureList();
    void LoadSettings();
    void showDovrik(const QString& line);
    QToolButton* flatButton(QWidget* parent, const QString& icon, const QString& hint, QRect geometry);
    void chooseFolder(QLineEdit* box);
    void wireJobs();
    int selectedRow() const;
    void PhoneWComboBoxChange(int chosenEntry);
    bool digitKeyFilter(QObject* watched, QEvent* event);
    void SpeedButton7Click();
    void SpeedButton11Click();
    void SpeedButton8Click();
    void SpeedButton12Click();
    void ImageSaveDirChange(const QString& text);
    bool applicationKey(QKeyEvent* key);
    bool dragWindow(QObject* watched, QEvent* event);
    bool folderDrop(QObject* watched, QEvent* event);
    bool pageDrop(QObject* watched, QEvent* event);
    void choosePage(const QString& file);
    void startExtraction(
        std::function<ExtractionResult(ExtractionPort&, const TransportTemplate&, CookieJar&, std::stop_token)> job);
    void setListHeight();
    // Runs the download job over the request's rows, as the download button does once its checks have passed.
    std::optional<DownloadRequest> checkedDownload();
    void startDownload(DownloadRequest request);

    FileLocations m_locations;
    // The stored save folder the window could not show (not valid UTF-8) and the folder shown in its place; while
    // the box still shows that one, closing writes the stored bytes back unchanged.
    std::string m_unusableSaveDir;
    QString m_saveDirShownInstead;
    bool m_built = false;
    bool m_downloadRunning = false;
    TransportTemplate m_transport;
    std::string m_usageAddress{hosts::kUsageUrl};
    std::function<bool()> m_tlsAvailable = LoadedCurlHasTls;
    PictureFetcherFactory m_fetcherFactory; // empty: real downloads over m_transport
    std::shared_ptr<CookieJar> m_cookieJar; // shared with running extractions, which may outlive the window
    // The cookies of the page from the browser whose rows are listed, for their download; in memory only.
    std::shared_ptr<CookieJar> m_pageCookies;
    CaptureController* m_capture = nullptr;
    bool m_writesSettings = true;
    bool m_panelShown = false; // the settings panel's state, whatever capture mode does to the pages
    int m_siteCode = 0;
    QPoint m_pressPoint;
    QObject* m_pressed = nullptr;
    PictureListModel* m_model = nullptr;
    PictureView* m_pictureView = nullptr;
    std::shared_ptr<UiBridge> m_bridge;
    std::stop_source m_stopJobs; // set when the window closes: every job stops at its next step
    // What the listed product's page stated, for product.json beside its pictures; NameColours of the settings.
    std::shared_ptr<ProductRecordSlot> m_record = std::make_shared<ProductRecordSlot>();
    bool m_nameColours = false;
};

} // namespace vorla
