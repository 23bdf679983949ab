// The preview's reading size (seven steps from 11 to 23, kept with the news page's under one
// key) and its sharing (the title picture goes with every share).
#include "Defalut3DTouchGen.h"

#include "AlertView.h"
#include "Button.h"
#include "Fonts.h"
#include "ReadingSizePanel.h"
#include "Screen.h"
#include "ShareParts.h"
#include "SharingKit.h"
#include "View.h"

#include <QSlider>

// ---------------------------------------------------------------------------------------------
// Reading size

void Defalut3DTouchGen::getFontSize()
{
    m_contentFontSize = ReadingSizePanel::storedFontSize(11, 23);
}

void Defalut3DTouchGen::initViewOfSetFontSize()
{
    if (viewOfSetFontSize)
        return;
    const double q = (Screen::width() - 40) / 6;
    makeReadingSizePanel(
        11, 23, m_contentFontSize,
        {{QStringLiteral("最小"), 20}, {QStringLiteral("小"), q + 23}, {QStringLiteral("稍小"), 2 * q + 14},
         {QStringLiteral("标准"), 3 * q + 9}, {QStringLiteral("稍大"), 4 * q + 7}, {QStringLiteral("大"), 5 * q + 7},
         {QStringLiteral("最大"), 6 * q + 2}},
        q);
}

double Defalut3DTouchGen::snapFontSize(double v)
{
    return ReadingSizePanel::snapToStep(v, {11, 13, 15, 17, 19, 21, 23}, {12.5, 14.5, 16.5, 18.5, 20.5, 22.5});
}

void Defalut3DTouchGen::sliderValueChanged(QSlider *slider)
{
    ReadingSizePanel::snapSlider(slider, &Defalut3DTouchGen::snapFontSize);
}

void Defalut3DTouchGen::sliderDragUp(QSlider *slider)
{
    if (!slider)
        return;
    m_contentFontSize = applyReadingSize(slider, &Defalut3DTouchGen::snapFontSize);
}

// ---------------------------------------------------------------------------------------------
// Sharing

void Defalut3DTouchGen::btnClickOfbtnOfShare(Button *)
{
    share();
}

void Defalut3DTouchGen::share()
{
    if (const std::optional<SharingKit::Content> content = directShareContent())
        SharingKit::showShareActionSheet({}, *content, ShareParts::shareSheetState);
}

QImage Defalut3DTouchGen::sharePicture() const
{
    return m_imageOfTitlePic1;
}

void Defalut3DTouchGen::showShareActionSheet(QWidget *)
{
    // The desktop's sheet stands over the window, anchored nowhere.
    if (!documentNewsOfThis || m_imageOfTitlePic1.isNull())
        return;
    QPointer<Defalut3DTouchGen> self(this);
    SharingKit::showShareActionSheet(
        {}, *directShareContent(),
        [self](int state, int target, const QString &error) {
            ShareParts::shareActionSheetState(state, target, error, [self](bool show) {
                if (self)
                    self->showLoadingView(show);
            });
        });
}

QList<PreviewAction> Defalut3DTouchGen::previewActionItems() const
{
    PreviewAction shareAction;
    shareAction.title = QStringLiteral("分享");
    shareAction.style = PreviewAction::Style::Selected;
    shareAction.handler = [](const PreviewAction &, Page *page) {
        if (auto *preview = qobject_cast<Defalut3DTouchGen *>(page))
            preview->share();
    };
    return {shareAction};
}
