#pragma once

#include "FormFields.h"
#include "ListUnder.h"
#include "PortalCall.h"
#include "PortalDataDelegate.h"
#include "PortalRequest.h"
#include "Site.h"
#include "WeakRef.h"

#include <QJsonObject>
#include <functional>
#include <memory>

// The base of the portal loaders. It runs a loader's calls so that the loader stays alive until
// the answer has been handed on, even when the page that made it has let it go; it keeps the
// loader's cache folder; and it tells the delegate of every request that brought no answer.
//
// Loaders are always made with std::make_shared: their answers may arrive after their page
// has let them go. A loader names its folder and its delegate field once, mostly through
// LoaderOf below:
//
//     DocumentNewsData() : LoaderOf(CacheFolder) {}
class BaseData : public std::enable_shared_from_this<BaseData>
{
public:
    virtual ~BaseData() = default;
    BaseData(const BaseData &) = delete;
    BaseData &operator=(const BaseData &) = delete;

    // Adds, in this order: UserPhoneIdentifier, UserPhoneName, DeviceName, UserPhoneVersion,
    // UserPhoneModel, LocalPhoneModel, AppName, AppVersion, AppVersionNum, device_id,
    // device_id_md5. Nothing when no form is given. A value the device cannot give is sent empty.
    static void addDevicePostInfo(FormFields *form);

    // The device id text: the advertising identifier from system 7 on, the vendor's before.
    static QString DeviceIdText();
    // The device id enciphered for the portal; empty when "DesKey" cannot be the portal's key.
    static QString DeviceIdCipherText();

    // Whether a site can be asked at all: given, with a non-empty address.
    static bool HasSiteUrl(const SitePtr &site) { return site && !site->SiteUrl.isEmpty(); }

    // Deletes the loader's cache folder, and what its requests on their way bring is no longer
    // stored there (see PortalRequest::emptyFolder); nothing for a loader without one.
    void RemoveCacheDir();

protected:
    // `delegate` is the loader's own delegate field: it is read when a request fails. A loader
    // that keeps no answers passes no folder.
    template <class Delegate>
    BaseData(const char *cacheFolder, const WeakRef<Delegate> &delegate)
        : m_cacheFolder(QLatin1String(cacheFolder)),
          m_delegate([&delegate]() -> PortalDataDelegate * { return delegate.get(); })
    {
    }

    // The ways of PortalRequest, with the loader kept alive until `onAnswer` has run, the
    // loader's own folder, and the delegate told when the request brings no answer.
    void Read(const PortalCall &call, bool useCache, PortalRequest::Handler onAnswer);
    void Write(const PortalCall &call, PortalRequest::Handler onAnswer);
    void Send(const PortalCall &call, PortalRequest::Handler onAnswer);

    // A cache-first read of a list: the answer is parsed by the list's ParseJson, whatever its
    // result code.
    // The parse runs away from the main thread for an answer from the portal.
    template <class List>
    void ReadList(const PortalCall &call, bool useCache, std::function<void(const std::shared_ptr<List> &)> onList)
    {
        auto parse = [](const QJsonObject &answer) -> std::shared_ptr<void> {
            auto list = std::make_shared<List>();
            list->ParseJson(answer);
            return list;
        };
        ReadParsed(call, useCache, parse,
                   [onList = std::move(onList)](const QJsonObject &, const std::shared_ptr<void> &parsed) {
                       onList(std::static_pointer_cast<List>(parsed));
                   });
    }
    void ReadParsed(const PortalCall &call, bool useCache, PortalRequest::Parse parse,
                    PortalRequest::ParsedHandler onAnswer);

    // Whether the records under `parent` can be asked for: -1 without a site or a parent; -2
    // without the site's address or with the parent's id 0; else 0.
    template <class Parent>
    static int ParentRefusal(const SitePtr &site, const std::shared_ptr<Parent> &parent, quint64 Parent::*parentId)
    {
        if (!site || !parent)
            return -1;
        if (site->SiteUrl.isEmpty() || (*parent).*parentId == 0)
            return -2;
        return 0;
    }

    // ReadList of a page of the records under `parent`, when ParentRefusal lets it; returns
    // what ParentRefusal said.
    template <class Parent, class List>
    int ReadUnder(const ListUnder &list, const SitePtr &site, const std::shared_ptr<Parent> &parent,
                  quint64 Parent::*parentId, qint64 pageIndex, qint64 pageSize, bool useCache,
                  std::function<void(const std::shared_ptr<List> &)> onList)
    {
        if (const int refused = ParentRefusal(site, parent, parentId))
            return refused;
        ReadList(list.call(site, (*parent).*parentId, pageIndex, pageSize), useCache, std::move(onList));
        return 0;
    }

    // Answer handlers that hand what came to one method of the loader's delegate, followed by
    // `values` (what the request was made with); nothing when the delegate has gone. `delegate`
    // is the loader's own field: the loader lives while its handler runs, so the field is read
    // when the answer comes, not when the request goes out.
    //
    //     ReadList(call, useCache, ListTo(delegate, &ForumDataDelegate::ReturnForumCollectionsByRank, site, rank));
    //     Write(call, RecordTo(delegate, &ActivityDataDelegate::ReturnActivityCreateResult));
    //     Write(call, CodeTo(delegate, &ActivityDataDelegate::ReturnActivityDeleteResult));

    // The list first.
    template <class Delegate, class Owner, class List, class... Params, class... Values>
    static std::function<void(const std::shared_ptr<List> &)>
    ListTo(const WeakRef<Delegate> &delegate, void (Owner::*answer)(const std::shared_ptr<List> &, Params...),
           Values... values)
    {
        return [&delegate, answer, values...](const std::shared_ptr<List> &list) {
            if (Delegate *d = delegate.get())
                (d->*answer)(list, values...);
        };
    }
    // The answer's result code and the record its ParseJsonForOne read from it.
    template <class Delegate, class Owner, class Code, class Record, class... Params, class... Values>
    static PortalRequest::Handler RecordTo(const WeakRef<Delegate> &delegate,
                                           void (Owner::*answer)(Code, const std::shared_ptr<Record> &, Params...),
                                           Values... values)
    {
        return [&delegate, answer, values...](const QJsonObject &json) {
            auto record = std::make_shared<Record>();
            const int code = record->ParseJsonForOne(json);
            if (Delegate *d = delegate.get())
                (d->*answer)(code, record, values...);
        };
    }
    // The answer's result code alone.
    template <class Delegate, class Owner, class Code, class... Params, class... Values>
    static PortalRequest::Handler CodeTo(const WeakRef<Delegate> &delegate, void (Owner::*answer)(Code, Params...),
                                         Values... values)
    {
        return [&delegate, answer, values...](const QJsonObject &json) {
            const int code = PortalRequest::resultCode(json);
            if (Delegate *d = delegate.get())
                (d->*answer)(code, values...);
        };
    }

private:
    // The call's request, and `onAnswer` changed to keep the loader alive until it has run.
    PortalRequest prepare(const PortalCall &call, PortalRequest::Handler &onAnswer);

    QString m_cacheFolder;
    std::function<PortalDataDelegate *()> m_delegate;
};

// A loader with its own delegate protocol: the field `delegate` that its answers go to, handed to
// BaseData so that failures reach it too.
template <class Delegate>
class LoaderOf : public BaseData
{
public:
    WeakRef<Delegate> delegate;

protected:
    // `cacheFolder` as BaseData takes it: null for a loader that keeps no answers.
    explicit LoaderOf(const char *cacheFolder) : BaseData(cacheFolder, delegate) {}
};
