#pragma once

#include "WebViewDelegate.h"

#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>

class QWidget;

// What the engine's page asks of the web view that holds it.
class WebEngineClient
{
public:
    virtual ~WebEngineClient() = default;
    // Asked before each load of the main frame; false drops that navigation.
    virtual bool engineShouldStart(const QUrl &url, WebViewDelegate::NavigationType type) = 0;
    // Asked before each load of a frame inside the page; false drops it.
    virtual bool engineShouldLoadFrame(const QUrl &url) = 0;
    // A link or script asked for a new window on this address.
    virtual void engineRequestedWindow(const QUrl &url) = 0;
    virtual void engineLoadStarted() = 0;
    virtual void engineLoadFinished(bool ok) = 0;
    // How long a flick of the page carries on.
    virtual int engineFlickMilliseconds() const = 0;
};

// One web page of the engine, shown in a widget the web view lays out. It lives in a module of
// its own, loaded when the first page opens, so that a program that shows none never maps the
// engine or sets up its graphics.
class WebEngineSurface
{
public:
    virtual ~WebEngineSurface() = default;
    virtual QWidget *widget() const = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual QUrl url() const = 0;
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) = 0;
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;
};

// The module's entry: makes surfaces. The client must outlive the surface it was given to.
class WebEngineFactory
{
public:
    virtual ~WebEngineFactory() = default;
    virtual WebEngineSurface *createSurface(WebEngineClient *client, QWidget *parent) = 0;
};

#define PortalWebEngineFactory_iid "portal-client.WebEngineFactory/1"
Q_DECLARE_INTERFACE(WebEngineFactory, PortalWebEngineFactory_iid)
