#include "about_form.h"

#include <QDate>
#include <QLabel>
#include <QVBoxLayout>

namespace vorla {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutForm");
    setWindowTitle(QString::fromUtf8("关于程序"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(386, 359);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 14);
    layout->setSpacing(8);

    auto* welcome = new QLabel(QString::fromUtf8("欢迎使用 Vorla 商品图片助手！"), this);
    welcome->setObjectName("AboutWelcome");
    QFont big = welcome->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    welcome->setFont(big);
    welcome->setStyleSheet("color: #1b5cb8;");
    layout->addWidget(welcome);

    auto* body = new QLabel(this);
    body->setWordWrap(true);
    body->setText(
        QString::fromUtf8("本程序为共享软件，任何人都可以自由复制、传播。<br><br>"
                          "本程序受中华人民共和国法律及国际条约保护。未经法律或作者书面许可，不得有下列行为：<br>"
                          "（1）对本程序进行任何形式的反向工程、反编译或反汇编；<br>"
                          "（2）修改本程序的指令或数据以改变其功能或效果，或传播用于此目的的工具；<br>"
                          "（3）自行或通过他人干扰本程序的组件、模块或数据；<br>"
                          "（4）以其他未经明确许可的方式使用本程序；<br>"
                          "（5）其他任何违法行为。"));
    layout->addWidget(body);
    layout->addStretch(1);

    auto* closing =
        new QLabel(QString::fromUtf8("Vorla 商品图片助手    版权所有 © %1").arg(QDate::currentDate().year()), this);
    closing->setAlignment(Qt::AlignCenter);
    closing->setStyleSheet("color: #6a7685;");
    layout->addWidget(closing);
    // Labels only: the box closes by its close box or Esc.
}

} // namespace vorla
