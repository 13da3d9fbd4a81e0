#pragma once

#include "platform/report/DesignTreeModel.h"
#include "platform/report/ReportTemplate.h"

#include <QWidget>

namespace report {

// A picture of the report's bands as they stack on a page: each band under its caption, its
// elements where they print, showing their text, field or kind. The chosen band or element is
// outlined; a click chooses what lies under the mouse. The picture follows the template; it
// is edited through the tree and the property editor.
class BandLayoutView : public QWidget
{
    Q_OBJECT
public:
    explicit BandLayoutView(const ReportTemplate *reportTemplate, QWidget *parent = nullptr);

    void setSelected(const DesignNode &node);
    // Call after the template changed.
    void templateChanged();
    // What lies at a point of the widget.
    DesignNode nodeAt(const QPoint &point) const;

    QSize sizeHint() const override;

signals:
    void nodeClicked(const report::DesignNode &node);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Pixels per millimetre.
    static constexpr double Scale = 3.2;
    int captionHeight() const;
    QRectF bandRect(int band) const;
    QRectF elementRect(int band, int element) const;

    const ReportTemplate *m_template;
    DesignNode m_selected;
};

} // namespace report
