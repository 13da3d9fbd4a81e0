/*
 * Supplies the in-place editors of the property grid. createEditor picks a widget by the type
 * stored under PropertyModel::TypeRole, and setEditorData loads the model's edit value into it.
 * setModelData writes the edited value back only when it differs and reports a refusal through
 * valueRefused. updateEditorGeometry gives multi-line editors extra height. The three local editor
 * classes carry their value in a child line edit, a font text or a byte array, which the delegate
 * reads directly.
 */
#include "platform/report/ui/PropertyDelegate.h"

#include "platform/report/PropertyModel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace report {

namespace {

// The type role holds the enum as an int, converted back here.
PropertyType typeOf(const QModelIndex &index)
{
    return PropertyType(index.data(PropertyModel::TypeRole).toInt());
}

// Family, size and bold / italic / underline of a text element.
class FontEditor : public QWidget
{
public:
    explicit FontEditor(QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        m_family = new QFontComboBox(this);
        m_size = new QDoubleSpinBox(this);
        // Sizes run from 1 to 200 with one decimal.
        m_size->setRange(1, 200);
        m_size->setDecimals(1);
        layout->addWidget(m_family, 1);
        layout->addWidget(m_size);
        // Adds one checkable button per style, captioned with the flag's capital initial (B, I,
        // U). m_flags keeps this order, and setText and text index it with the same array.
        for (const char *flag : { "bold", "italic", "underline" }) {
            auto *b = new QToolButton(this);
            b->setText(QString(QChar(QLatin1Char(flag[0])).toUpper()));
            b->setToolTip(QString::fromLatin1(flag));
            b->setCheckable(true);
            layout->addWidget(b);
            m_flags.append(b);
        }
        setFocusProxy(m_family);
    }
    void setText(const QString &text)
    {
        // A missing size reads as 10 and a missing flag as unchecked.
        const QVariantMap font = PropertyModel::fontFromText(text);
        m_family->setCurrentFont(QFont(font.value(QStringLiteral("family")).toString()));
        // The edit text is set too, so a family the font box does not list still shows its stored
        // name.
        m_family->setEditText(font.value(QStringLiteral("family")).toString());
        m_size->setValue(font.value(QStringLiteral("size"), 10).toDouble());
        const char *flags[] = { "bold", "italic", "underline" };
        for (int i = 0; i < 3; ++i)
            m_flags[i]->setChecked(font.value(QLatin1String(flags[i])).toBool());
    }
    QString text() const
    {
        // Only checked flags are written, so unchecked styles are absent from the map rather than
        // false.
        QVariantMap font { { QStringLiteral("family"), m_family->currentText() },
            { QStringLiteral("size"), m_size->value() } };
        const char *flags[] = { "bold", "italic", "underline" };
        for (int i = 0; i < 3; ++i)
            if (m_flags[i]->isChecked())
                font[QLatin1String(flags[i])] = true;
        return PropertyModel::fontText(font);
    }

private:
    QFontComboBox *m_family;
    QDoubleSpinBox *m_size;
    QList<QToolButton *> m_flags;
};

// A colour name with a button that opens the colour chooser.
class ColorEditor : public QWidget
{
public:
    explicit ColorEditor(QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        m_name = new QLineEdit(this);
        auto *choose = new QToolButton(this);
        choose->setText(QStringLiteral("..."));
        choose->setToolTip(QStringLiteral("Choose a colour"));
        layout->addWidget(m_name, 1);
        layout->addWidget(choose);
        setFocusProxy(m_name);
        connect(choose, &QToolButton::clicked, this, [this] {
            // The chooser starts from the typed colour. Cancel returns an invalid colour and
            // leaves the text as it was.
            const QColor chosen = QColorDialog::getColor(QColor::fromString(m_name->text()), this);
            if (chosen.isValid())
                m_name->setText(chosen.name());
        });
    }
    QLineEdit *m_name;
};

// A picture read from a PNG or JPEG file, or none.
class ImageEditor : public QWidget
{
public:
    explicit ImageEditor(QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *choose = new QToolButton(this);
        choose->setText(QStringLiteral("Choose..."));
        auto *clear = new QToolButton(this);
        clear->setText(QStringLiteral("Clear"));
        layout->addWidget(choose);
        layout->addWidget(clear);
        layout->addStretch();
        connect(choose, &QToolButton::clicked, this, [this] {
            const QString file = QFileDialog::getOpenFileName(
                this, QStringLiteral("Choose a Picture"), QString(), QStringLiteral("Pictures (*.png *.jpg *.jpeg)"));
            QFile f(file);
            // Cancelling the file dialog gives an empty name and stops here. A file that cannot be
            // opened is ignored the same way.
            if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
                return;
            const QByteArray bytes = f.readAll();
            // The bytes are kept only if they decode as an image. Anything else leaves the
            // previous choice.
            if (!QImage::fromData(bytes).isNull())
                m_bytes = bytes;
        });
        // Clearing stores an empty but non-null array, which setModelData writes to the model,
        // unlike the null array that means nothing was chosen.
        connect(clear, &QToolButton::clicked, this, [this] { m_bytes = QByteArray(""); });
    }
    QByteArray m_bytes; // null: unchanged
};

} // namespace

QWidget *PropertyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Read up front because both Choice and Text use the list.
    const QStringList choices = index.data(PropertyModel::ChoicesRole).toStringList();
    switch (typeOf(index)) {
    case PropertyType::Number: {
        auto *box = new QDoubleSpinBox(parent);
        // Numbers are limited to -1000..1000 with two decimals, stepping by 1.
        box->setRange(-1000, 1000);
        box->setDecimals(2);
        box->setSingleStep(1);
        return box;
    }
    case PropertyType::Choice: {
        auto *box = new QComboBox(parent);
        box->addItems(choices);
        return box;
    }
    case PropertyType::Font:
        return new FontEditor(parent);
    case PropertyType::Color:
        return new ColorEditor(parent);
    case PropertyType::Image:
        return new ImageEditor(parent);
    case PropertyType::MultiLineText:
    case PropertyType::Code: {
        auto *box = new QPlainTextEdit(parent);
        // Tab moves focus out of the box instead of typing a tab character.
        box->setTabChangesFocus(true);
        return box;
    }
    case PropertyType::Text:
        // A text property with a list of names gets an editable combo, so a name outside the list
        // can still be typed.
        if (!choices.isEmpty()) {
            auto *box = new QComboBox(parent);
            box->setEditable(true);
            box->addItems(choices);
            return box;
        }
        return new QLineEdit(parent);
    case PropertyType::Boolean:
        // Boolean gets no editor widget and falls through to return nullptr.
        break;
    }
    return nullptr;
}

void PropertyDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // qobject_cast is used for Qt's own widgets. The local editor classes declare no Q_OBJECT, so
    // they are told apart with dynamic_cast.
    if (auto *box = qobject_cast<QDoubleSpinBox *>(editor))
        box->setValue(value.toDouble());
    else if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // A case-insensitive match selects the stored entry. An editable box then also gets the
        // exact stored text, which may not be in the list.
        const int at = box->findText(value.toString(), Qt::MatchFixedString);
        if (at >= 0)
            box->setCurrentIndex(at);
        if (box->isEditable())
            box->setEditText(value.toString());
    } else if (auto *box = qobject_cast<QPlainTextEdit *>(editor))
        box->setPlainText(value.toString());
    else if (auto *box = qobject_cast<QLineEdit *>(editor))
        box->setText(value.toString());
    else if (auto *font = dynamic_cast<FontEditor *>(editor))
        font->setText(value.toString());
    else if (auto *color = dynamic_cast<ColorEditor *>(editor))
        color->m_name->setText(value.toString());
}

void PropertyDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QVariant value;
    if (auto *box = qobject_cast<QDoubleSpinBox *>(editor))
        value = box->value();
    else if (auto *box = qobject_cast<QComboBox *>(editor))
        value = box->currentText();
    else if (auto *box = qobject_cast<QPlainTextEdit *>(editor))
        value = box->toPlainText();
    else if (auto *box = qobject_cast<QLineEdit *>(editor))
        value = box->text();
    else if (auto *font = dynamic_cast<FontEditor *>(editor))
        value = font->text();
    else if (auto *color = dynamic_cast<ColorEditor *>(editor))
        value = color->m_name->text();
    else if (auto *image = dynamic_cast<ImageEditor *>(editor)) {
        if (image->m_bytes.isNull())
            return; // no picture chosen
        value = image->m_bytes;
    }
    // An editor matching no case above leaves value invalid. An unchanged value is not written, so
    // setData runs only on a real edit.
    if (!value.isValid() || value == index.data(Qt::EditRole))
        return;
    // A refused value is reported by row, which the designer turns into a status-line message.
    if (!model->setData(index, value))
        emit valueRefused(index.row());
}

void PropertyDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QRect r = option.rect;
    // Several lines need room: the box opens below the row's top, taller than the row.
    const PropertyType type = typeOf(index);
    if (type == PropertyType::MultiLineText || type == PropertyType::Code)
        r.setHeight(qMax(r.height(), 5 * option.fontMetrics.height()));
    editor->setGeometry(r);
}

} // namespace report
