/*
 * Keeps the kit's registration in one static KitState: key, active targets, per-target credentials
 * and a one-shot failure for tests. registerApp asks the application's handlers about each target
 * and logs what they gave. showShareActionSheet builds a sheet of target names, and a choice there
 * calls share. share reports Begin at once, acts on the clipboard or mail program for Copy and
 * Mail, and posts Success or Fail to the main queue afterwards; other targets only record the
 * call, and they fail once if failNextShare set a text.
 */
#include "SharingKit.h"

#include "ActionSheet.h"
#include "Log.h"
#include "MainQueue.h"
#include "ServiceLog.h"
#include "WeChatLibrary.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHash>
#include <QUrlQuery>

namespace {
struct KitState
{
    QString appKey;
    QList<int> targets;
    QHash<int, QVariantMap> credentials;
    QString nextFailure;
};

KitState &state()
{
    static KitState s;
    return s;
}
}

void SharingKit::registerApp(const QString &appKey, const QList<int> &activeTargets, ImportHandler import,
                             ConfigurationHandler configure)
{
    KitState &s = state();
    s.appKey = appKey;
    s.targets = activeTargets;
    // Credentials from an earlier registration are dropped, so a target left out now has none.
    s.credentials.clear();
    QVariantList imported;
    QVariantList configured;
    for (int target : activeTargets) {
        if (import) {
            const QString library = import(target);
            // An empty library name means none was handed over, and it is not logged.
            if (!library.isEmpty())
                imported.append(QStringLiteral("%1:%2").arg(target).arg(library));
        }
        if (configure) {
            QVariantMap credentials;
            configure(target, credentials);
            // Only targets whose handler filled something are stored; an empty map leaves the
            // target without credentials.
            if (!credentials.isEmpty()) {
                s.credentials.insert(target, credentials);
                QStringList keys = credentials.keys();
                // Only key names reach the log, never values: WeChat given app_id and app_secret
                // logs "997:app_id,app_secret", as map keys come sorted.
                configured.append(QStringLiteral("%1:%2").arg(target).arg(keys.join(QLatin1Char(','))));
            }
        }
    }
    QVariantList targets;
    for (int t : activeTargets)
        targets.append(t);
    ServiceLog::record(QStringLiteral("sharing.register"), {{QStringLiteral("appKeyGiven"), !appKey.isEmpty()},
                                                           {QStringLiteral("targets"), targets},
                                                           {QStringLiteral("imported"), imported},
                                                           {QStringLiteral("configured"), configured}});
    // The kit registers WeChat's library with the id the application gave it.
    const QString weChatId = s.credentials.value(WeChat).value(QStringLiteral("app_id")).toString();
    // WeChat's library is registered only when WeChat's credentials hold a non-empty app_id.
    if (!weChatId.isEmpty())
        WeChatLibrary::registerApp(weChatId);
}

QList<int> SharingKit::activeTargets()
{
    return state().targets;
}

QVariantMap SharingKit::credentials(int target)
{
    return state().credentials.value(target);
}

QString SharingKit::targetName(int target)
{
    switch (target) {
    case WeChat:
        return QStringLiteral("微信");
    case QQ:
        return QStringLiteral("QQ");
    case SinaWeibo:
        return QStringLiteral("新浪微博");
    case Mail:
        return QStringLiteral("邮件");
    case Sms:
        return QStringLiteral("短信");
    case Copy:
        return QStringLiteral("复制");
    default:
        // An unknown target is named by its number: 5 gives "5".
        return QString::number(target);
    }
}

void SharingKit::showShareActionSheet(const QList<int> &targets, const Content &content, StateHandler onState)
{
    // An empty list falls back to the registered targets.
    const QList<int> shown = targets.isEmpty() ? state().targets : targets;
    QStringList titles;
    for (int t : shown)
        titles.append(targetName(t));
    ServiceLog::record(QStringLiteral("sharing.showShareActionSheet"),
                       {{QStringLiteral("title"), content.title}, {QStringLiteral("url"), content.url}});
    auto *sheet = new ActionSheet(QStringLiteral("分享到"), titles, QStringLiteral("取消"),
                                  [shown, content, onState](int index) {
                                      // Any index outside the shown list counts as cancelling and
                                      // reports Cancel with target 0.
                                      if (index >= 0 && index < shown.size()) {
                                          share(shown.at(index), content, onState);
                                      } else if (onState) {
                                          onState(Cancel, 0, QString());
                                      }
                                  });
    sheet->show();
}

void SharingKit::share(int target, const Content &content, StateHandler onState)
{
    ServiceLog::record(QStringLiteral("sharing.share"), {{QStringLiteral("target"), target},
                                                        {QStringLiteral("text"), content.text},
                                                        {QStringLiteral("title"), content.title},
                                                        {QStringLiteral("url"), content.url},
                                                        {QStringLiteral("images"), content.images.size()}});
    // Begin comes synchronously, before any action; the outcome comes later.
    if (onState)
        onState(Begin, target, QString());
    QString failure;
    if (target == Copy) {
        // Text and url joined by a space, or whichever one is non-empty: text "Hi" and url "u"
        // give "Hi u".
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(content.url.isEmpty()    ? content.text
                               : content.text.isEmpty() ? content.url
                                                        : content.text + QLatin1Char(' ') + content.url);
    } else if (target == Mail) {
        QUrl mail(QStringLiteral("mailto:"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), content.title);
        query.addQueryItem(QStringLiteral("body"), content.text + QLatin1Char('\n') + content.url);
        mail.setQuery(query);
        // Fails only when the desktop can't open the mailto address.
        if (!QDesktopServices::openUrl(mail))
            failure = QStringLiteral("没有可用的邮件程序");
    } else if (!state().nextFailure.isEmpty()) {
        failure = state().nextFailure;
        state().nextFailure.clear();
    }
    // The kit reports the outcome after the share itself, as the real one does.
    MainQueue::post([onState, target, failure]() {
        // A missing handler still gets the task posted; the task does nothing.
        if (!onState)
            return;
        if (failure.isEmpty())
            onState(Success, target, QString());
        else
            onState(Fail, target, failure);
    });
}

bool SharingKit::handleOpenUrl(const QUrl &url)
{
    ServiceLog::record(QStringLiteral("sharing.handleOpenUrl"), {{QStringLiteral("scheme"), url.scheme()},
                                                                {QStringLiteral("host"), url.host()}});
    // Never claims the address, so the application always handles it itself.
    return false;
}

void SharingKit::failNextShare(const QString &errorDescription)
{
    // Waits until the next share to a target other than Copy or Mail, which then clears it.
    state().nextFailure = errorDescription;
}

void SharingKit::reset()
{
    // Clears registration, credentials and any pending failure; WeChat's library registration is
    // not undone here.
    state() = KitState();
}
