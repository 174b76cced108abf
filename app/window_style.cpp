#include "app/window_style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "app/frame_layout.h"

namespace qor {

namespace {

class WindowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            // What the style marks as focused (the message box and the lists are marked whole).
            Ring(option->rect, option->palette, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // One-line boxes, and the frames of the message box and the lists.
        if ((element == PE_FrameLineEdit || element == PE_Frame) && HasFocus(option))
            Ring(option->rect, option->palette, painter);
        else if (element == PE_FrameLineEdit)
            Edge(option->rect, option->palette, painter, false);
        else if (element == PE_IndicatorRadioButton)
            Edge(option->rect, option->palette, painter, true);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element != CE_FocusFrame)
            QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_FocusFrame) {
            Ring(option->rect, option->palette, painter);
            return;
        }
        const bool framed = element == CE_PushButton || element == CE_RadioButton || element == CE_CheckBox;
        if (framed && HasFocus(option))
            Ring(option->rect, option->palette, painter);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox && HasFocus(option))
            Ring(option->rect, option->palette, painter);
        else if (control == CC_ComboBox)
            Edge(option->rect, option->palette, painter, false);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Fusion opens a combo box's popup over the whole screen and ignores
        // maxVisibleItems unless the popup is the plain list kind. (A style
        // sheet says the same, but parsing it slows the window's start.)
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The frame around a focused message box or list lies just outside it.
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    static bool HasFocus(const QStyleOption* option)
    {
        return (option->state & State_HasFocus) && (option->state & State_Enabled);
    }

    static void Ring(const QRect& rect, const QPalette& palette, QPainter* painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(FocusFrameColour(palette), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->drawRect(rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }

    // The style draws the edges of boxes and radio buttons a shade darker
    // than the window, which vanishes on a dark window: there they get an
    // edge that stands out.
    static void Edge(const QRect& rect, const QPalette& palette, QPainter* painter, bool round)
    {
        const QColor colour = EdgeColour(palette);
        if (!colour.isValid())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, round);
        painter->setPen(QPen(colour, 1));
        painter->setBrush(Qt::NoBrush);
        if (round)
            painter->drawEllipse(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
        else
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

QColor FocusFrameColour(const QPalette& palette)
{
    const QColor highlight = palette.color(QPalette::Highlight);
    return ContrastRatio(highlight, palette.color(QPalette::Window)) >= 3.0 ? highlight
                                                                            : palette.color(QPalette::WindowText);
}

QColor EdgeColour(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    // As the style shades its edges; on the usual light grey they show (2:1).
    if (ContrastRatio(window.darker(140), window) >= 1.5)
        return {};
    const QColor text = palette.color(QPalette::WindowText);
    const QColor between((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                         (text.blue() + window.blue()) / 2);
    return ContrastRatio(between, window) >= 3.0 ? between : text;
}

void UseWindowStyle()
{
    static QPointer<QStyle> installed;
    if (installed && QApplication::style() == installed)
        return;
    // A new instance of the application's style under ours: the application owns its old one.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    installed = new WindowStyle(base);
    QApplication::setStyle(installed);
    // A box that scrolls (the message box, the lists) shows its contents over
    // its own frame, so its focus frame is a widget around it.
    static QPointer<QFocusFrame> around;
    static QMetaObject::Connection following = QObject::connect(
            qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
                auto* area = qobject_cast<QAbstractScrollArea*>(now);
                if (!area && now && now->parentWidget())
                    area = qobject_cast<QAbstractScrollArea*>(now->parentWidget());
                if (area && !area->isWindow() && area->parentWidget()) {
                    if (!around)
                        around = new QFocusFrame(area->parentWidget());
                    around->setWidget(area);
                } else if (around) {
                    around->setWidget(nullptr);
                }
            });
    (void)following;
}

} // namespace qor
