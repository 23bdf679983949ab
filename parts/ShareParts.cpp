/*
 * Turns the share kit's reports into alerts and drives the share sheet. showShareSheet first
 * fetches the picture when an address is given, then opens the kit's action sheet. The sheet's
 * reports go to shareActionSheetState together with the caller's loading callback. shareSheetState
 * shows an alert on success or failure. The callback from directShareState shows one only on
 * success, under the title it was made with.
 */
#include "ShareParts.h"

#include "AlertMessage.h"
#include "AlertView.h"
#include "ImageObject.h"

void ShareParts::shareSheetState(int state, int, const QString &error)
{
    // Any state other than success or failure, such as a cancel, shows nothing here.
    if (state == SharingKit::Success)
        (new AlertView(QStringLiteral("分享成功"), QString(), nullptr, QStringLiteral("确定")))->show();
    else if (state == SharingKit::Fail)
        (new AlertView(QStringLiteral("分享失败"), error, nullptr, QStringLiteral("OK")))->show();
}

void ShareParts::showShareSheet(QObject *page, SharingKit::Content content, const QString &pictureAddress,
                                const QString &pictureCacheName, const std::function<void(bool)> &loading)
{
    const auto show = [loading](const SharingKit::Content &shared) {
        SharingKit::showShareActionSheet({}, shared, [loading](int state, int target, const QString &error) {
            shareActionSheetState(state, target, error, loading);
        });
    };
    if (pictureAddress.isEmpty()) {
        show(content);
        return;
    }
    // The content is copied into the callback and gets the picture only if it loaded. A null image
    // still opens the sheet, without a picture.
    ImageObject::getUIImageFromUrl(pictureAddress, pictureCacheName, page,
                                   [show, content](const QImage &image) mutable {
                                       if (!image.isNull())
                                           content.images = {image};
                                       show(content);
                                   });
}

QString ShareParts::shareFailureText(int target, int errorCode, const QString &description)
{
    // Code 201 for mail or for SMS gets a fixed explanation; every other pair returns the kit's
    // own description.
    if (target == SharingKit::Mail && errorCode == 201)
        return QStringLiteral("失败原因可能是：1、邮件应用没有设置帐号；2、设备不支持邮件应用；");
    if (target == SharingKit::Sms && errorCode == 201)
        return QStringLiteral("失败原因可能是：1、短信应用没有设置帐号；2、设备不支持短信应用；3、短信应用在iOS 7以上才能发送带附件的短信。");
    return description;
}

void ShareParts::shareActionSheetState(int state, int target, const QString &error,
                                       const std::function<void(bool)> &loading)
{
    // Begin only turns the loading on and returns without an alert. Every other state shows its
    // alert, if any, and then turns the loading off.
    if (state == SharingKit::Begin) {
        if (loading)
            loading(true);
        return;
    }
    if (state == SharingKit::Success)
        (new AlertView(QStringLiteral("分享成功"), QString(), nullptr, QStringLiteral("确定")))->show();
    else if (state == SharingKit::Fail)
        // The kit reports its errors by their text only.
        (new AlertView(QStringLiteral("分享失败"), shareFailureText(target, 0, error), nullptr, QStringLiteral("OK")))
            ->show();
    else if (state == SharingKit::Cancel)
        (new AlertView(QStringLiteral("分享已取消"), QString(), nullptr, QStringLiteral("确定")))->show();
    if (loading)
        loading(false);
}

std::function<void(int, int, const QString &)> ShareParts::directShareState(const QString &title)
{
    return [title](int state, int, const QString &) {
        if (state == SharingKit::Success)
            AlertMessage::Show(title, QStringLiteral("分享成功"), QStringLiteral("关闭"));
    };
}
