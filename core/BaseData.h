#pragma once

#include "FormFields.h"
#include "PortalRequest.h"
#include "Site.h"

#include <memory>

// The base of the portal loaders. It adds the device and application fields to a request's
// form and runs requests so that the loader stays alive until its answer has been handed on,
// even when the page that made it has let it go.
//
// Loaders are always made with std::make_shared: their answers may arrive after their page
// has let them go.
class BaseData : public std::enable_shared_from_this<BaseData>
{
public:
    virtual ~BaseData() = default;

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

protected:
    // As PortalRequest's own, with the loader kept alive until `onAnswer` has run.
    void Read(const PortalRequest &request, const QString &folder, const QString &cacheName, bool useCache,
              PortalRequest::Handler onAnswer);
    void Write(const PortalRequest &request, const QString &folder, PortalRequest::Handler onAnswer);
    void Send(const PortalRequest &request, PortalRequest::Handler onAnswer);

    // A form already holding the device fields.
    FormFields DeviceForm() const;

private:
    PortalRequest::Handler keepingAlive(PortalRequest::Handler onAnswer);
};
