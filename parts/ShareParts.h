#pragma once

#include "SharingKit.h"

#include <QString>

#include <functional>

class QObject;

// The share sheet of a reading page and the alerts of its answers.
class ShareParts
{
public:
    // The share sheet's answer: an alert for a share that went or failed.
    static void shareSheetState(int state, int target, const QString &error);
    // The answer of the share sheet of a page's second share action: an alert for a share that
    // went, failed or was cancelled; `loading` hears the end of the share (false) after each
    // state but its beginning, and its beginning (true).
    static void shareActionSheetState(int state, int target, const QString &error,
                                      const std::function<void(bool)> &loading);
    // A page's share sheet with its second share action's answers: the picture at the address
    // (kept in the picture cache under the name) goes with the content once it has come, or could
    // not be had, the sheet waiting for it without holding the page up; no address, no picture.
    // `loading` follows the share as for shareActionSheetState; nothing happens once `page` has gone.
    static void showShareSheet(QObject *page, SharingKit::Content content, const QString &pictureAddress,
                               const QString &pictureCacheName, const std::function<void(bool)> &loading);
    // The message of a failed share: the reasons a mail or text message could not go, else the
    // kit's own description.
    static QString shareFailureText(int target, int errorCode, const QString &description);
    // A direct share's answer: an alert with that title when it went.
    static std::function<void(int, int, const QString &)> directShareState(const QString &title);
};
