#pragma once

#include "WebEngineSurface.h"

#include <QObject>

// The module's entry point, found by the web view when its first page opens.
class EngineModule : public QObject, public WebEngineFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PortalWebEngineFactory_iid)
    Q_INTERFACES(WebEngineFactory)
public:
    WebEngineSurface *createSurface(WebEngineClient *client, QWidget *parent) override;
};
