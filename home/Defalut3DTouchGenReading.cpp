// The preview's reading size (seven steps from 11 to 23, kept with the news page's under one
// key) and its sharing (the title picture goes with every share).
#include "Defalut3DTouchGen.h"

#include "Button.h"
#include "ReadingSizePanel.h"
#include "ShareParts.h"
#include "SharingKit.h"
#include "View.h"

// ---------------------------------------------------------------------------------------------
// Reading size

double Defalut3DTouchGen::snapFontSize(double v)
{
    return ReadingSizePanel::snapToStep(v, {11, 13, 15, 17, 19, 21, 23}, {12.5, 14.5, 16.5, 18.5, 20.5, 22.5});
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
