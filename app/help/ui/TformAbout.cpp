#include "app/help/ui/TformAbout.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The product's mark: a blue rounded square with a white "T" and a stock shelf line.
QPixmap logo()
{
    QPixmap pixmap(64, 64);
    // The transparent fill lets the background show around the rounded corners.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(31, 73, 125));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 14, 36, 8));
    p.drawRect(QRectF(28, 14, 8, 34));
    p.setBrush(QColor(120, 170, 220));
    p.drawRect(QRectF(10, 52, 44, 3));
    return pixmap;
}

} // namespace

TformAbout::TformAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_image1(new QLabel(this))
    , m_labProductName(new QLabel(this))
    , m_labVersion(new QLabel(this))
    , m_labBuild(new QLabel(this))
    , m_labLink(new QLabel(this))
    , m_labCopyright(new QLabel(this))
    , m_labTradeMarks(new QLabel(this))
    , m_labCompanyName(new QLabel(this))
    , m_btnClose(new QPushButton(QStringLiteral("&Close"), this))
    , m_openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setWindowTitle(QStringLiteral("About"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_image1->setPixmap(logo());
    m_image1->setAlignment(Qt::AlignTop);
    QFont big = m_labProductName->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_labProductName->setFont(big);
    QFont bold = m_labVersion->font();
    bold.setBold(true);
    m_labVersion->setFont(bold);
    m_labTradeMarks->setWordWrap(true);
    m_labCopyright->setWordWrap(true);
    m_labLink->setTextFormat(Qt::RichText);
    m_labLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The activated link text is turned into a URL and passed to m_openUrl.
    connect(m_labLink, &QLabel::linkActivated, this, [this](const QString &link) { m_openUrl(QUrl(link)); });
    // As the default button, Close also answers Enter.
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(m_labProductName);
    text->addWidget(m_labVersion);
    text->addWidget(m_labBuild);
    text->addSpacing(6);
    text->addWidget(m_labLink);
    text->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_image1);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_labCompanyName, 1);
    bottom->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_labCopyright);
    layout->addWidget(m_labTradeMarks);
    layout->addWidget(line);
    layout->addLayout(bottom);
    setMinimumWidth(420);
    // Runs last, once every label exists.
    fill(programVersionInfo());
}

void TformAbout::fill(const VersionInfo &info)
{
    setWindowTitle(QStringLiteral("About ") + info.productName);
    m_labCompanyName->setText(QStringLiteral("A product of ") + info.companyName);
    m_labProductName->setText(info.productName);
    m_labVersion->setText(info.productVersion);
    m_labBuild->setText(QStringLiteral("Build ") + QString::number(info.build));
    m_labCopyright->setText(info.legalCopyright);
    m_labTradeMarks->setText(QStringLiteral("Trademarks: ") + info.legalTrademarks);
    const QString address = makerWebAddress();
    // The escaped address fills both %1 places, the href and the visible text.
    m_labLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
}

void ShowAbout(QWidget *owner)
{
    // exec blocks until the dialog closes, and the dialog is destroyed when the function returns.
    TformAbout form(owner);
    form.exec();
}
