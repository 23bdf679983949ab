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
    if (key.isNull())
        return QString();
    return Des::encryptUseDES(DeviceIdText(), key);
}

FormFields BaseData::DeviceForm() const
{
    FormFields form;
    addDevicePostInfo(&form);
    return form;
}

PortalRequest::Handler BaseData::keepingAlive(PortalRequest::Handler onAnswer)
{
    std::shared_ptr<BaseData> self = weak_from_this().lock();
    if (!self) {
        qWarning("BaseData: a loader not owned by a shared pointer cannot be kept alive");
        return onAnswer;
    }
    return [self, onAnswer = std::move(onAnswer)](const QJsonObject &answer) { onAnswer(answer); };
}

void BaseData::Read(const PortalRequest &request, const QString &folder, const QString &cacheName, bool useCache,
                    PortalRequest::Handler onAnswer)
{
    request.read(folder, cacheName, useCache, keepingAlive(std::move(onAnswer)));
}

void BaseData::Write(const PortalRequest &request, const QString &folder, PortalRequest::Handler onAnswer)
{
    request.write(folder, keepingAlive(std::move(onAnswer)));
}

void BaseData::Send(const PortalRequest &request, PortalRequest::Handler onAnswer)
{
    request.send(keepingAlive(std::move(onAnswer)));
}
