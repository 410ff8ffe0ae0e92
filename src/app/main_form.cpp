#include "main_form.h"

#include "about_form.h"
#include "address_help_text.h"
#include "build_version.h"
#include "capture_controller.h"
#include "desktop_centring.h"
#include "desktop_folder.h"
#include "download_folder.h"
#include "job_progress_panel.h"
#include "job_threads.h"
#include "light_style.h"
#include "phone_panel.h"
#include "picture_view.h"
#include "platform_text.h"
#include "settings_table.h"
#include "snap_panel.h"
#include "ui_bridge.h"
#include "usage_request.h"
#include "window_texts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QThread>
#include <QTime>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vorla {

namespace {

constexpr int kClientWidth = 649;
constexpr int kClientHeight = 472;
constexpr int kPageHeight = 452;
constexpr int kDroppedPathLimit = 1023; // characters of a dropped path that are read; the rest is cut off

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}
std::string toStd(const QString& text) {
    return text.toStdString();
}

QLabel* label(QWidget* parent, const QString& text, QPoint at, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(name);
    l->adjustSize();
    l->move(at);
    return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, QPoint at, const QString& hint = {}) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    box->adjustSize();
    box->move(at);
    return box;
}

// An edit with its caption label at its left, the caption's right edge 4 pixels before the edit.
QLineEdit* labeledEdit(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                       const QString& hint = {}) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setToolTip(hint);
    auto* l = new QLabel(caption, parent);
    l->adjustSize();
    l->move(geometry.left() - 4 - l->width(), geometry.top() + (geometry.height() - l->height()) / 2);
    l->setBuddy(edit);
    return edit;
}

// The address help text as the address box's hint: each site's label and example address in the two columns
// of a table, so that the addresses line up whatever the font.
QString helpTooltip() {
    QString html = "<table cellspacing=0 cellpadding=1>";
    for (const QString& line : QString::fromStdString(AddressHelpText()).split("\r\n")) {
        const int gap = line.indexOf(' ');
        const QString label = gap < 0 ? line : line.left(gap);
        const QString address = gap < 0 ? QString() : line.mid(gap).trimmed();
        html += "<tr><td style='padding-right:12px'>" + label.toHtmlEscaped() + "</td><td>" + address.toHtmlEscaped() +
                "</td></tr>";
    }
    return html + "</table>";
}

constexpr int kTypedLengthLimit = 4; // characters the user may put into the width and the height box

// The text the user put in, cut as a box with a length limit cuts it: the part that is new (between what stayed
// of the text before, at its start and at its end) is cut to the room left. Typing into a text that is already
// longer adds nothing.
QString cutToLimit(const QString& before, const QString& after, int limit, int& cursor) {
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const qsizetype room = std::max<qsizetype>(0, limit - head - tail);
    const QString added = after.mid(head, after.size() - head - tail).left(room);
    cursor = static_cast<int>(head + added.size());
    return after.left(head) + added + after.right(tail);
}

// At most kTypedLengthLimit characters may be typed, pasted or dropped into the box; a text the program puts in
// (a stored value) is shown whole, since only the user's edits are cut.
void limitTypedLength(QLineEdit* edit) {
    auto before = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, before] { *before = edit->text(); });
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, before](const QString& text) {
        if (text.size() <= kTypedLengthLimit || text.size() <= before->size())
            return;
        int cursor = 0;
        const QString cut = cutToLimit(*before, text, kTypedLengthLimit, cursor);
        if (cut == text)
            return;
        edit->setText(cut);
        edit->setCursorPosition(cursor);
    });
}

// The locale's long time format without its time zone ("t"), which the status line does not show.
QString longTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b\\s*$")));
    format.remove(QRegularExpression(QStringLiteral("^\\s*\\bt+\\b\\s*")));
    format.replace(QRegularExpression(QStringLiteral("\\s+\\bt+\\b")), QString());
    return format;
}

// Rounds halves to the even neighbour.
int roundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TMainForm::TMainForm(FileLocations locations, QWidget* parent) : QWidget(parent), m_locations(std::move(locations)) {
    initResources();
    setObjectName("TMainForm");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    new DesktopCentring(this, DesktopCentring::FirstShow);
    setWindowIcon(QIcon(":/icons/app.png"));
    m_bridge = std::make_shared<UiBridge>(this);
    m_cookieJar = std::make_shared<CookieJar>();
    m_model = new PictureListModel(this);

    MainPageControl = new QStackedWidget(this);
    MainPageControl->setObjectName("MainPageControl");
    MainPageControl->setGeometry(0, 0, kClientWidth, kPageHeight);
    buildBottomBar();
    buildStartPage();
    buildWorkPage();
    AboutForm = new TAboutForm(this);
    AboutForm->hide();
    new DesktopCentring(AboutForm, DesktopCentring::EveryShow); // on the desktop, not on the main window

    StatusBar->clear();
    LoadSettings();
    setWindowTitle(QStringLiteral("Vorla") + fromStd(BuildVersionText()));
    MainPageControl->setCurrentIndex(0);
    LoginButton->move(roundHalfEven((width() - LoginButton->width()) / 2.0),
                      roundHalfEven((TabSheet1->height() - LoginButton->height()) / 2.0));
    setListHeight();
    TBURLEdit->setToolTip(helpTooltip());
    m_capture = new CaptureController(this, {MainPageControl, ButtonPanel}, SnapLabeledEdit,
                                      [this](const QString& text) { Dovrik(text); });
    SnapPanel = m_capture->snapPanel();
    SnapPanel->setObjectName("SnapPanel");
    wireJobs();
    Dovrik(QString::fromUtf8("欢迎您的使用！"));
    LoginButton->setFocus(); // not the capture button, which Space would press
    if (!m_unusableSaveDir.empty())
        Dovrik(QString::fromUtf8(kUnusableSaveDirText));
    m_built = true;
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
    m_stopJobs.request_stop();
    m_bridge->close();
}

void TMainForm::buildBottomBar() {
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName("ButtonPanel");
    ButtonPanel->setAttribute(Qt::WA_StyledBackground);
    ButtonPanel->setGeometry(0, kPageHeight, kClientWidth, kClientHeight - kPageHeight);
    StatusBar = new QLabel(ButtonPanel);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setGeometry(2, 1, 504, 18);
    StatusBar->setTextFormat(Qt::PlainText);
    SnapSpeedButton = flatButton(ButtonPanel, "snap", QString::fromUtf8("屏幕截图"), {kClientWidth - 25, 1, 23, 18});
    SnapSpeedButton->setObjectName("SnapSpeedButton");
    connect(SnapSpeedButton, &QToolButton::clicked, this, &TMainForm::Snap_True);
    // Between the status line and the capture button: the running job's progress and its cancel button.
    JobProgress = new JobProgressPanel(ButtonPanel);
    JobProgress->setGeometry(506, 1, 90, 18);
    PictureViewButton =
        flatButton(ButtonPanel, "gallery", QString::fromUtf8(kPictureViewHint.data()), {kClientWidth - 50, 1, 23, 18});
    PictureViewButton->setObjectName("PictureViewButton");
    connect(PictureViewButton, &QToolButton::clicked, this, &TMainForm::PictureViewButtonClick);
    ButtonPanel->installEventFilter(this);
}

void TMainForm::buildStartPage() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet1->setAttribute(Qt::WA_StyledBackground);
    TabSheet1->resize(kClientWidth, kPageHeight);
    MainPageControl->addWidget(TabSheet1);
    TabSheet1->installEventFilter(this);

    LoginButton = new QPushButton(TabSheet1);
    LoginButton->setObjectName("LoginButton");
    LoginButton->resize(255, 145);
    LoginButton->setIcon(QIcon(":/icons/login.png"));
    LoginButton->setIconSize(QSize(255, 145));
    LoginButton->setCursor(Qt::PointingHandCursor);
    LoginButton->setFlat(true);
    connect(LoginButton, &QPushButton::clicked, this, &TMainForm::LoginButtonClick);

    SpeedButton11 = flatButton(TabSheet1, "about", {}, {kClientWidth - 186, 8, 86, 26});
    SpeedButton11->setObjectName("SpeedButton11");
    SpeedButton11->setText(QString::fromUtf8("关于程序"));
    SpeedButton11->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(SpeedButton11, &QToolButton::clicked, this, &TMainForm::SpeedButton11Click);
    SpeedButton12 = flatButton(TabSheet1, "update", {}, {kClientWidth - 94, 8, 86, 26});
    SpeedButton12->setObjectName("SpeedButton12");
    SpeedButton12->setText(QString::fromUtf8("程序更新"));
    SpeedButton12->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(SpeedButton12, &QToolButton::clicked, this, &TMainForm::SpeedButton12Click);

    Panel1 = new QWidget(TabSheet1);
    Panel1->setObjectName("Panel1");
    Panel1->setAttribute(Qt::WA_StyledBackground);
    Panel1->setGeometry(0, kPageHeight - 57, kClientWidth, 57);
    Panel1->installEventFilter(this);
    Label7 = label(Panel1, QString::fromUtf8(kPlatformText), {152, 11}, "Label7");
    Label5 = label(Panel1,
                   QString::fromUtf8("支持 衣联网、凡客、苏宁、京东、敦煌、国美、美丽说、蘑菇街、淘宝、天猫 "
                                     "等产品详情页图片提取"),
                   {61, 34}, "Label5");
}

void TMainForm::buildWorkPage() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    TabSheet2->setWindowTitle(QString::fromUtf8("批量下载"));
    TabSheet2->setAttribute(Qt::WA_StyledBackground);
    TabSheet2->resize(kClientWidth, kPageHeight);
    MainPageControl->addWidget(TabSheet2);
    TabSheet2->installEventFilter(this);

    Label1 = label(TabSheet2, QString::fromUtf8("详情页地址："), {8, 10}, "Label1");
    TBURLEdit = new QLineEdit(TabSheet2);
    TBURLEdit->setObjectName("TBURLEdit");
    TBURLEdit->setGeometry(82, 7, 344, 25);
    TBURLEdit->setMaxLength(std::numeric_limits<int>::max()); // a long clipboard address stays whole
    TBURLEdit->installEventFilter(this);
    // The box's own button at its right end opens a page that the browser saved.
    OpenPageAction = TBURLEdit->addAction(QIcon(":/icons/open-page.png"), QLineEdit::TrailingPosition);
    OpenPageAction->setObjectName("OpenPageAction");
    OpenPageAction->setToolTip(QString::fromUtf8("打开浏览器保存的网页文件，也可把它拖到地址栏或列表上"));
    connect(OpenPageAction, &QAction::triggered, this, &TMainForm::OpenPageActionClick);
    OKSpeedButton = flatButton(TabSheet2, "extract", {}, {430, 6, 50, 28});
    OKSpeedButton->setObjectName("OKSpeedButton");
    OKSpeedButton->setText(QString::fromUtf8("提取"));
    DownSpeedButton = flatButton(TabSheet2, "download", {}, {486, 6, 50, 28});
    DownSpeedButton->setObjectName("DownSpeedButton");
    DownSpeedButton->setText(QString::fromUtf8("下载"));
    PhoneSpeedButton = flatButton(TabSheet2, "convert", {}, {542, 6, 49, 28});
    PhoneSpeedButton->setObjectName("PhoneSpeedButton");
    PhoneSpeedButton->setText(QString::fromUtf8("转换"));
    for (QToolButton* button : {OKSpeedButton, DownSpeedButton, PhoneSpeedButton}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(14, 14));
    }
    SpeedButton3 =
        flatButton(TabSheet2, "settings", QString::fromUtf8("按 F1 可快速显示/隐藏设置面板"), {593, 6, 28, 28});
    SpeedButton3->setObjectName("SpeedButton3");
    SpeedButton3->setIconSize(QSize(20, 20));
    connect(SpeedButton3, &QToolButton::clicked, this, &TMainForm::SpeedButton3Click);

    buildConfigPanel();
    buildPictureList();
}

void TMainForm::buildConfigPanel() {
    ConfigPanel = new QWidget(TabSheet2);
    ConfigPanel->setObjectName("ConfigPanel");
    ConfigPanel->setAttribute(Qt::WA_StyledBackground);
    ConfigPanel->setGeometry(4, 42, 621, 263);
    ConfigPanel->hide();

    BackgroundChkbox = checkBox(ConfigPanel, "BackgroundChkbox", QString::fromUtf8("背景素材"), {4, 4},
                                QString::fromUtf8("描述如果存在背景素材会被提取到，一般不需要选择"));
    MainPictuerChkBox = checkBox(ConfigPanel, "MainPictuerChkBox", QString::fromUtf8("主图颜色图"), {106, 4});
    DownLstCheckBox = checkBox(ConfigPanel, "DownLstCheckBox", QString::fromUtf8("下载完后自动打开文件夹"), {217, 4});
    SnapLabeledEdit = labeledEdit(ConfigPanel, "SnapLabeledEdit", QString::fromUtf8("屏幕截图宽度："), {492, 1, 49, 23},
                                  QString::fromUtf8("可自定义[不能超过屏幕工作区域高宽度]"));
    SnapLabeledEdit->setText(fromStd(settingRow(&Settings::snap).defaultText));
    DownloadVideoCheckBox = checkBox(ConfigPanel, "DownloadVideoCheckBox", QString::fromUtf8(kDownloadVideoText.data()),
                                     {549, 4}, QString::fromUtf8(kDownloadVideoHint.data()));

    Label11 = label(ConfigPanel, QString::fromUtf8("下载保存到："), {4, 34}, "Label11");
    ImageSaveDir = new QComboBox(ConfigPanel);
    ImageSaveDir->setObjectName("ImageSaveDir");
    ImageSaveDir->setEditable(true);
    ImageSaveDir->setInsertPolicy(QComboBox::NoInsert);
    ImageSaveDir->setGeometry(82, 30, 464, 25);
    ImageSaveDir->setToolTip(QString::fromUtf8("可自定义[支持文件夹拖拽] 程序将在该目录下自动创建DPicture文件夹"));
    ImageSaveDir->lineEdit()->installEventFilter(this);
    // The input folder follows every change the user makes: typing, picking an entry, and the completion of a
    // typed start. The completer reports its completion before the box takes it, so the rule reads the box's
    // text once the box has it.
    connect(ImageSaveDir->lineEdit(), &QLineEdit::textEdited, this, &TMainForm::ImageSaveDirChange);
    connect(ImageSaveDir, &QComboBox::activated, this,
            [this](int index) { ImageSaveDirChange(ImageSaveDir->itemText(index)); });
    const auto completed = [this] {
        QMetaObject::invokeMethod(
            this, [this] { ImageSaveDirChange(ImageSaveDir->currentText()); }, Qt::QueuedConnection);
    };
    connect(ImageSaveDir->completer(), qOverload<const QString&>(&QCompleter::highlighted), this, completed);
    connect(ImageSaveDir->completer(), qOverload<const QString&>(&QCompleter::activated), this, completed);
    SpeedButton7 = flatButton(ConfigPanel, "folder", QString::fromUtf8("更换文件夹"), {554, 30, 24, 24});
    SpeedButton7->setObjectName("SpeedButton7");
    connect(SpeedButton7, &QToolButton::clicked, this, &TMainForm::SpeedButton7Click);
    SpeedButton8 = flatButton(ConfigPanel, "browse", QString::fromUtf8("快捷浏览"), {584, 30, 24, 24});
    SpeedButton8->setObjectName("SpeedButton8");
    connect(SpeedButton8, &QToolButton::clicked, this, &TMainForm::SpeedButton8Click);

    buildConversionGroup();
}

void TMainForm::buildConversionGroup() {
    PhoneGroupBox3 = new QGroupBox(QString::fromUtf8("手机图片转换"), ConfigPanel);
    PhoneGroupBox3->setObjectName("PhoneGroupBox3");
    PhoneGroupBox3->setGeometry(4, 60, 613, 198);
    QWidget* group = PhoneGroupBox3;
    const QString folderHint = QString::fromUtf8("可自定义[支持文件夹拖拽]");

    TagDirLabeledEdit =
        labeledEdit(group, "TagDirLabeledEdit", QString::fromUtf8("目标文件夹："), {82, 36, 462, 24}, folderHint);
    SpeedButton5 = flatButton(group, "folder", QString::fromUtf8("更换文件夹"), {550, 36, 24, 24});
    SpeedButton5->setObjectName("SpeedButton5");
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { chooseFolder(TagDirLabeledEdit); });
    SpeedButton6 = flatButton(group, "browse", QString::fromUtf8("快捷浏览"), {580, 36, 24, 24});
    SpeedButton6->setObjectName("SpeedButton6");
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { openFolder(TagDirLabeledEdit->text()); });

    PhoneWComboBox = new QComboBox(group);
    PhoneWComboBox->setObjectName("PhoneWComboBox");
    PhoneWComboBox->setEditable(true);
    PhoneWComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char* entry : kPhoneWidthEntries)
        PhoneWComboBox->addItem(entry);
    limitTypedLength(PhoneWComboBox->lineEdit());
    PhoneWComboBox->setGeometry(82, 70, 72, 24);
    PhoneWComboBox->setToolTip(QString::fromUtf8("可自定义[最大 2000px]"));
    label(group, QString::fromUtf8("宽度："), {0, 0})->move(82 - 4 - 36, 73);
    PicHeightEdit = labeledEdit(group, "PicHeightEdit", QString::fromUtf8("高度："), {206, 70, 60, 24},
                                QString::fromUtf8("可自定义[缩放后超过此高度的图片将会被自动裁剪]"));
    limitTypedLength(PicHeightEdit);
    ENCODERComboBox = new QComboBox(group);
    ENCODERComboBox->setObjectName("ENCODERComboBox");
    for (const char* entry : kPhoneEncoderEntries)
        ENCODERComboBox->addItem(entry);
    ENCODERComboBox->setGeometry(350, 70, 70, 24);
    label(group, QString::fromUtf8("强制编码："), {0, 0})->move(350 - 4 - 60, 73);
    CutAtBlankCheckBox = checkBox(group, "CutAtBlankCheckBox", QString::fromUtf8("留白处裁剪"), {430, 73},
                                  QString::fromUtf8("裁剪长图时在最大高度前的空白行处切开，不切断文字"));
    Label12 = label(group, QString::fromUtf8("[恢复默认]"), {0, 0}, "Label12");
    Label12->move(604 - Label12->width(), 73);
    Label12->setCursor(Qt::PointingHandCursor);
    Label12->installEventFilter(this);

    ImageTrackBar = new QSlider(Qt::Horizontal, group);
    ImageTrackBar->setObjectName("ImageTrackBar");
    ImageTrackBar->setRange(0, kPhoneMaxQuality);
    ImageTrackBar->setSingleStep(1);
    ImageTrackBar->setValue(kPhoneDefaultQuality);
    ImageTrackBar->setGeometry(82, 104, 186, 22);
    ImageTrackBar->setToolTip(QString::fromUtf8("该选项仅生成为JPG图像时有效"));
    label(group, QString::fromUtf8("质量："), {0, 0})->move(82 - 4 - 36, 106);
    auto* quality = label(group, QString::number(kPhoneDefaultQuality), {274, 106});
    quality->setFixedWidth(28);
    connect(ImageTrackBar, &QSlider::valueChanged, quality, [quality](int value) { quality->setNum(value); });
    NoSkuCheckBox = checkBox(group, "NoSkuCheckBox", QString::fromUtf8("不转换主图颜色图"), {316, 106},
                             QString::fromUtf8("主图、颜色图不执行转换"));
    AutoDeleteCheckBox = checkBox(group, "AutoDeleteCheckBox", QString::fromUtf8("自动清理"), {464, 106},
                                  QString::fromUtf8("图片执行转换之前，清理掉输出文件夹已经生成的手机图片"));

    auto* note = label(group,
                       QString::fromUtf8("注：目标文件夹[含子文件夹]内的 jpg、tif、gif、bmp、png "
                                         "等网络常用格式的图片均支持直接转换"),
                       {12, 134}, "NoteLabel");
    note->setFixedWidth(590);

    OutLabeledEdit =
        labeledEdit(group, "OutLabeledEdit", QString::fromUtf8("输出文件夹："), {82, 158, 462, 24}, folderHint);
    SpeedButton1 = flatButton(group, "folder", QString::fromUtf8("更换文件夹"), {550, 158, 24, 24});
    SpeedButton1->setObjectName("SpeedButton1");
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { chooseFolder(OutLabeledEdit); });
    SpeedButton2 = flatButton(group, "browse", QString::fromUtf8("快捷浏览"), {580, 158, 24, 24});
    SpeedButton2->setObjectName("SpeedButton2");
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { openFolder(OutLabeledEdit->text()); });
    for (QLineEdit* box : {TagDirLabeledEdit, OutLabeledEdit})
        box->installEventFilter(this);
}

void TMainForm::buildPictureList() {
    PicListView = new QTreeView(TabSheet2);
    PicListView->setObjectName("PicListView");
    PicListView->setModel(m_model);
    PicListView->setRootIsDecorated(false);
    PicListView->setUniformRowHeights(true);
    PicListView->setItemsExpandable(false);
    PicListView->setAlternatingRowColors(true);
    PicListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PicListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    PicListView->setSelectionMode(QAbstractItemView::SingleSelection);
    PicListView->setIconSize(QSize(16, 16));
    PicListView->setFrameShape(QFrame::NoFrame);
    PicListView->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = PicListView->header();
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(40);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    PicListView->setColumnWidth(0, 45);
    PicListView->setColumnWidth(1, 510);
    PicListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PicListView->setContextMenuPolicy(Qt::CustomContextMenu);
    PicListView->viewport()->installEventFilter(this);
    PicListView->viewport()->setAcceptDrops(true); // a saved page file may be dropped on the list

    ListPopupMenu = new QMenu(this);
    ListPopupMenu->setObjectName("ListPopupMenu");
    N2 = ListPopupMenu->addAction(QIcon(":/icons/menu-open.png"), QString::fromUtf8("打开网址"));
    N1 = ListPopupMenu->addAction(QIcon(":/icons/menu-copy.png"), QString::fromUtf8("复制网址"));
    N3 = ListPopupMenu->addAction(QIcon(":/icons/menu-delete.png"), QString::fromUtf8("删除网址"));
    ListPopupMenu->addSeparator();
    ExportAction = ListPopupMenu->addAction(QString::fromUtf8("导出商品"));
    ExportAction->setObjectName("ExportAction");
    connect(PicListView, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { ListPopupMenu->popup(PicListView->viewport()->mapToGlobal(at)); });
}

QToolButton* TMainForm::flatButton(QWidget* parent, const QString& icon, const QString& hint, QRect geometry) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(":/icons/" + icon + ".png"));
    button->setToolTip(hint);
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void TMainForm::Dovrik(const QString& text) {
    QString line = text;
    line.replace("\r\n", QString::fromUtf8("："));
    QLocale locale = QLocale::system();
    QDateTime now = QDateTime::currentDateTime();
    line = " " + line + "   @" + locale.toString(now.date(), QLocale::ShortFormat) + " " +
           locale.toString(now.time(), longTimeFormat(locale));
    if (QThread::currentThread() == thread())
        showDovrik(line);
    else
        m_bridge->post([this, line] { showDovrik(line); });
}

void TMainForm::showDovrik(const QString& line) {
    // A line longer than the bar is cut at the bar's edge: its start, where every message puts its own words,
    // stays in sight. The tooltip shows the whole line, the counts and the time at its end included.
    StatusBar->setText(line);
    StatusBar->setToolTip(line);
}

void TMainForm::bringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TMainForm::Snap_True() {
    m_capture->Snap_True();
}

void TMainForm::Snap_Flase() {
    m_capture->Snap_Flase();
}

void TMainForm::SnapScreen(int left, int top, int right, int bottom) {
    m_capture->SnapScreen(left, top, right, bottom);
}

void TMainForm::LoginButtonClick() {
    if (CheckFiles(*this, m_tlsAvailable()))
        return; // it has told the user; the start page stays
    if (!m_usageAddress.empty())
        startJobThread([transport = m_transport, address = m_usageAddress] { SendUsageRequest(transport, address); });
    MainPageControl->setCurrentIndex(1);
    TBURLEdit->setFocus();
    // The two entries replace the list; the box keeps its text, and no change rule fires for it.
    const QString text = ImageSaveDir->currentText();
    const QSignalBlocker quiet(ImageSaveDir);
    ImageSaveDir->clear();
    ImageSaveDir->addItems({fromStd(StripTrailingBackslash(m_locations.saveFolder)), ReadDesktopFolder()});
    ImageSaveDir->setEditText(text);
}

void TMainForm::setListHeight() {
    int height = TabSheet2->height() - ConfigPanel->y() - (m_panelShown ? ConfigPanel->height() : 0);
    PicListView->setGeometry(0, TabSheet2->height() - height, TabSheet2->width(), height);
}

void TMainForm::SpeedButton3Click() {
    if (MainPageControl->currentIndex() != 1)
        return;
    // The window's own flag: isVisible() is false while capture mode hides the pages.
    m_panelShown = !m_panelShown;
    ConfigPanel->setVisible(m_panelShown);
    setListHeight();
}

void TMainForm::LoadSettings() {
    Settings s = SettingsFile(m_locations).load();
    AutoDeleteCheckBox->setChecked(s.autoDeletePhone);
    MainPictuerChkBox->setChecked(s.mainPictuer);
    BackgroundChkbox->setChecked(s.background);
    DownLstCheckBox->setChecked(s.autoOpen);
    PhoneWComboBox->setEditText(fromStd(s.picWidth));
    PicHeightEdit->setText(fromStd(s.picHeight));
    NoSkuCheckBox->setChecked(s.noSku);
    CutAtBlankCheckBox->setChecked(s.cutAtBlank);
    m_nameColours = s.nameColours;
    DownloadVideoCheckBox->setChecked(s.downloadVideo);
    SnapLabeledEdit->setText(fromStd(s.snap));
    ImageSaveDir->setEditText(fromStd(s.imageSaveDir));
    m_unusableSaveDir = s.unusableSaveDir;
    m_saveDirShownInstead = ImageSaveDir->currentText();
    TagDirLabeledEdit->setText(fromStd(s.dirTag));
    OutLabeledEdit->setText(fromStd(s.dirOut));
}

void TMainForm::SaveSettings() {
    Settings s;
    s.autoDeletePhone = AutoDeleteCheckBox->isChecked();
    s.mainPictuer = MainPictuerChkBox->isChecked();
    s.background = BackgroundChkbox->isChecked();
    s.autoOpen = DownLstCheckBox->isChecked();
    s.picWidth = toStd(PhoneWComboBox->currentText());
    s.picHeight = toStd(PicHeightEdit->text());
    s.noSku = NoSkuCheckBox->isChecked();
    s.cutAtBlank = CutAtBlankCheckBox->isChecked();
    s.nameColours = m_nameColours;
    s.downloadVideo = DownloadVideoCheckBox->isChecked();
    s.snap = toStd(SnapLabeledEdit->text());
    s.imageSaveDir = toStd(ImageSaveDir->currentText());
    if (!m_unusableSaveDir.empty() && ImageSaveDir->currentText() == m_saveDirShownInstead)
        s.imageSaveDir = m_unusableSaveDir;
    s.dirTag = toStd(TagDirLabeledEdit->text());
    s.dirOut = toStd(OutLabeledEdit->text());
    if (std::optional<std::string> error = SettingsFile(m_locations).save(s))
        QMessageBox::critical(this, windowTitle(), fromStd(*error));
}

void TMainForm::Label12Click() {
    PhoneWComboBox->setEditText(fromStd(settingRow(&Settings::picWidth).defaultText));
    PicHeightEdit->setText(fromStd(settingRow(&Settings::picHeight).defaultText));
    ENCODERComboBox->setCurrentIndex(0);
    ImageTrackBar->setValue(kPhoneDefaultQuality);
    AutoDeleteCheckBox->setChecked(settingRow(&Settings::autoDeletePhone).defaultText == "1");
    QString folder = fromStd(DownloadFolder(toStd(ImageSaveDir->currentText())));
    TagDirLabeledEdit->setText(folder);
    OutLabeledEdit->setText(folder);
}

void TMainForm::ImageSaveDirChange(const QString& text) {
    TagDirLabeledEdit->setText(fromStd(DownloadFolder(toStd(text))));
}

void TMainForm::chooseFolder(QLineEdit* box) {
    QString folder = QFileDialog::getExistingDirectory(this, QString::fromUtf8("请选择一个文件夹"), QDir::rootPath());
    if (!folder.isEmpty())
        box->setText(QDir::toNativeSeparators(folder));
}

void TMainForm::openFolder(const QString& folder) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TMainForm::SpeedButton7Click() {
    QString folder = QFileDialog::getExistingDirectory(this, QString::fromUtf8("请选择一个文件夹"), QDir::rootPath());
    if (folder.isEmpty())
        return;
    folder = QDir::toNativeSeparators(folder);
    ImageSaveDir->setEditText(folder);
    TagDirLabeledEdit->setText(fromStd(DownloadFolder(toStd(folder))));
}

void TMainForm::SpeedButton8Click() {
    QString folder = ImageSaveDir->currentText();
    QString pictures = fromStd(toStd(folder) + kPathSeparator + "DPicture");
    openFolder(QFileInfo(pictures).isDir() ? pictures : folder);
}

void TMainForm::SpeedButton11Click() {
    AboutForm->exec();
}

void TMainForm::SpeedButton12Click() {
    const QString address = QString::fromUtf8(VORLA_UPDATE_URL);
    if (address.isEmpty()) {
        Dovrik(QString::fromUtf8("没有配置程序更新地址"));
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

void TMainForm::HandleDroppedFolder(QObject* target, const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return;
    QString path = data->urls().first().toLocalFile().left(kDroppedPathLimit);
    if (MainPageControl->currentIndex() != 1 || path.isEmpty() || !QFileInfo(path).isDir())
        return;
    path = QDir::toNativeSeparators(path);
    if (target == ImageSaveDir || target == ImageSaveDir->lineEdit()) {
        ImageSaveDir->setEditText(path);
        TagDirLabeledEdit->setText(fromStd(toStd(path) + kPathSeparator + "DPicture")); // no separator removed
    } else if (target == TagDirLabeledEdit) {
        TagDirLabeledEdit->setText(path);
    } else if (target == OutLabeledEdit) {
        OutLabeledEdit->setText(path);
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (!m_built) // children are still being made
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && applicationKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == qApp || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    if (folderDrop(watched, event) || pageDrop(watched, event) || dragWindow(watched, event) ||
        digitKeyFilter(watched, event))
        return true;
    if (event->type() == QEvent::Enter && watched == TBURLEdit)
        TBURLEditMouseEnter();
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLineEdit* box : {TBURLEdit, TagDirLabeledEdit, OutLabeledEdit, ImageSaveDir->lineEdit()}) {
            if (watched == box) {
                box->selectAll();
                return true;
            }
        }
    }
    // A double click below the rows opens the selected row, as one on the row itself does.
    if (event->type() == QEvent::MouseButtonDblClick && watched == PicListView->viewport() &&
        !PicListView->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid() && selectedRow() >= 0) {
        N2Click();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == Label12 &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label12Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// F1 and Esc count only while this window is the active one (not while a modal box is open over it).
bool TMainForm::applicationKey(QKeyEvent* key) {
    if (QApplication::activeWindow() != this)
        return false;
    if (key->key() == Qt::Key_F1) {
        SpeedButton3Click();
        return true;
    }
    if (key->key() == Qt::Key_F2 && MainPageControl->currentIndex() == 1) {
        PictureViewButtonClick();
        return true;
    }
    if (key->key() == Qt::Key_Escape && m_capture->isCapturing()) {
        Snap_Flase();
        return true;
    }
    // While a job shows its progress, Esc stops it as its cancel button does.
    if (key->key() == Qt::Key_Escape && JobProgress->isShowing())
        return JobProgress->cancelShown();
    return false;
}

// A press on the pages, the start page's bottom panel, the list or the bottom bar followed by a move drags
// the window; a click alone stays a click (a row of the list is still selected and opened).
bool TMainForm::dragWindow(QObject* watched, QEvent* event) {
    const bool surface = watched == TabSheet1 || watched == Panel1 || watched == TabSheet2 || watched == ButtonPanel ||
                         watched == PicListView->viewport();
    if (!surface)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        m_pressed = watched;
        m_pressPoint = mouse->globalPosition().toPoint();
    } else if (type == QEvent::MouseButtonRelease) {
        m_pressed = nullptr;
    } else if (m_pressed == watched && mouse->buttons() != Qt::NoButton &&
               (mouse->globalPosition().toPoint() - m_pressPoint).manhattanLength() >=
                   QApplication::startDragDistance()) {
        m_pressed = nullptr;
        if (windowHandle())
            windowHandle()->startSystemMove();
        return true;
    }
    return false;
}

bool TMainForm::folderDrop(QObject* watched, QEvent* event) {
    const bool target =
        watched == ImageSaveDir->lineEdit() || watched == TagDirLabeledEdit || watched == OutLabeledEdit;
    if (!target)
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls())
            return false;
        HandleDroppedFolder(watched, drop->mimeData());
        drop->acceptProposedAction();
        return true;
    }
    return false;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    m_stopJobs.request_stop();
    if (m_pictureView)
        m_pictureView->close();
    m_bridge->close(); // from here on no job reaches the window
    if (m_writesSettings)
        SaveSettings();
    event->accept();
}

} // namespace vorla
