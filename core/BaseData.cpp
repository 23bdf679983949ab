/*
 * Supplies the device fields every portal form carries, and wraps each portal call so that the
 * loader outlives its request. prepare is the common step of Read, ReadParsed, Write and Send: it
 * takes the call's request, makes the answer handler hold a shared pointer to the loader, and
 * extends the request's failure handler to run its own handler first and then tell the loader's
 * delegate. The four methods then hand the prepared request to the matching PortalRequest way,
 * with the loader's cache folder where one is used.
 */
#include "BaseData.h"

#include "AppConfig.h"
#include "Bundle.h"
#include "Des.h"
#include "Device.h"
#include "Md5Unit.h"

void BaseData::addDevicePostInfo(FormFields *form)
{
    if (!form)
        return;
    form->set(QStringLiteral("UserPhoneIdentifier"), Device::identifierForVendor());
    form->set(QStringLiteral("UserPhoneName"), Device::name());
    form->set(QStringLiteral("DeviceName"), Device::systemName());
    form->set(QStringLiteral("UserPhoneVersion"), Device::systemVersion());
    form->set(QStringLiteral("UserPhoneModel"), Device::model());
    form->set(QStringLiteral("LocalPhoneModel"), Device::localizedModel());
    form->set(QStringLiteral("AppName"), Bundle::infoValue(QStringLiteral("CFBundleDisplayName")).toString());
    form->set(QStringLiteral("AppVersion"), Bundle::infoValue(QStringLiteral("CFBundleShortVersionString")).toString());
    form->set(QStringLiteral("AppVersionNum"), Bundle::infoValue(QStringLiteral("CFBundleVersion")).toString());
    form->set(QStringLiteral("device_id"), DeviceIdCipherText());
    // The digest is of the plain id text, so it is sent even when device_id goes empty for want of
    // a usable key.
    form->set(QStringLiteral("device_id_md5"), Md5Unit::Md5HexDigest(DeviceIdText()));
}

QString BaseData::DeviceIdText()
{
    return Device::systemVersionNumber() >= 7.0 ? Device::advertisingIdentifier() : Device::identifierForVendor();
}

QString BaseData::DeviceIdCipherText()
{
    // An id made with any other key would reach the portal as someone else's: send none.
    const QString key = AppConfig::deviceIdKey();
    // A null key, not an empty one, is what deviceIdKey returns when the configured key cannot be
    // used.
    if (key.isNull())
        return QString();
    return Des::encryptUseDES(DeviceIdText(), key);
}

void BaseData::RemoveCacheDir()
{
    if (!m_cacheFolder.isEmpty())
        PortalRequest::emptyFolder(m_cacheFolder);
}

PortalRequest BaseData::prepare(const PortalCall &call, PortalRequest::Handler &onAnswer)
{
    PortalRequest request = call.request();
    // Null when the loader was not made by a shared pointer; the request still goes out, only
    // without keeping the loader alive.
    std::shared_ptr<BaseData> self = weak_from_this().lock();
    if (!self)
        qWarning("BaseData: a loader not owned by a shared pointer cannot be kept alive");
    onAnswer = [self, answer = std::move(onAnswer)](const QJsonObject &json) { answer(json); };
    // The delegate is looked up only when the failure happens, through the getter bound at
    // construction, so a delegate set or cleared later is honoured.
    request.onFailure = [this, self, own = std::move(request.onFailure)]() {
        if (own)
            own();
        if (PortalDataDelegate *d = m_delegate())
            d->RequestFailed(this);
    };
    return request;
}

void BaseData::Read(const PortalCall &call, bool useCache, PortalRequest::Handler onAnswer)
{
    Q_ASSERT_X(!m_cacheFolder.isEmpty() && !call.cacheName().isEmpty(), "BaseData::Read",
               "a cached read needs the loader's folder and the call's cache name");
    const PortalRequest request = prepare(call, onAnswer);
    request.read(m_cacheFolder, call.cacheName(), useCache, std::move(onAnswer));
}

void BaseData::ReadParsed(const PortalCall &call, bool useCache, PortalRequest::Parse parse,
                          PortalRequest::ParsedHandler onAnswer)
{
    Q_ASSERT_X(!m_cacheFolder.isEmpty() && !call.cacheName().isEmpty(), "BaseData::ReadParsed",
               "a cached read needs the loader's folder and the call's cache name");
    PortalRequest::Handler unused;
    // The prepared plain handler is discarded; the parsed handler below captures its own shared
    // pointer to keep the loader alive instead.
    const PortalRequest request = prepare(call, unused);
    request.read(m_cacheFolder, call.cacheName(), useCache, std::move(parse),
                 [self = weak_from_this().lock(), answer = std::move(onAnswer)](
                     const QJsonObject &json, const std::shared_ptr<void> &parsed) { answer(json, parsed); });
}

void BaseData::Write(const PortalCall &call, PortalRequest::Handler onAnswer)
{
    const PortalRequest request = prepare(call, onAnswer);
    // A write uses the loader's folder as it stands, possibly empty, unlike Read, which requires
    // one.
    request.write(m_cacheFolder, std::move(onAnswer));
}

void BaseData::Send(const PortalCall &call, PortalRequest::Handler onAnswer)
{
    const PortalRequest request = prepare(call, onAnswer);
    request.send(std::move(onAnswer));
}
