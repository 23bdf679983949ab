#pragma once

#include "AnswerRecorder.h"
#include "BaseData.h"
#include "Site.h"
#include "UserInfo.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>

// What every operation is called with: a site on the portal stub and a logged-in user.
struct LoaderInputs
{
    SitePtr site;
    UserInfoPtr user;
};

// A loader an operation has started: kept by the caller only until the call returns, so that
// the loader's end shows that nothing more can come of the request.
struct StartedLoader
{
    std::shared_ptr<void> loader;
    const BaseData *base = nullptr; // what RequestFailed names; null for loaders of their own kind
};

template <class Loader>
StartedLoader started(const std::shared_ptr<Loader> &loader)
{
    StartedLoader s;
    s.loader = loader;
    if constexpr (std::is_base_of_v<BaseData, Loader>)
        s.base = loader.get();
    return s;
}

// A loader made as the pages make it, with the recorder as its delegate.
template <class Loader>
std::shared_ptr<Loader> loaderFor(AnswerRecorder *page)
{
    auto loader = std::make_shared<Loader>();
    loader->delegate.reset(page);
    return loader;
}

// One operation of one loader, as the malformed-answer tables call it.
struct LoaderOperation
{
    // How the operation treats the file cache.
    enum class Cache {
        Read,  // cache-first: an answer is stored under the call's name
        Write, // an answer empties the loader's folder
        None,  // the cache is neither read nor written
    };

    QString name;       // "DocumentNewsData::GetOne"
    QString mod;        // the portal module and function the stub answers
    QString f;          // null for a module without functions
    QString fixture;    // a good answer of the sample portal, relative to its fixtures folder
    Cache cache = Cache::None;
    QString folder;     // the loader's cache folder
    QString answered;   // the delegate method an answer reaches
    QStringList failed = {QStringLiteral("RequestFailed")}; // what a failed request reaches, in order
    bool emptyBodyFails = false;  // an empty body is no answer
    bool namesLoader = true;      // RequestFailed names the loader
    bool answerMayHandNothing = false; // the answer may hand on no record (a refused login)
    // A read keeps only the answers this accepts (every answer when unset).
    std::function<bool(const QJsonObject &answer)> keeps;
    // Makes the loader and calls the operation with valid inputs.
    std::function<StartedLoader(AnswerRecorder *page, const LoaderInputs &inputs, bool useCache)> call;
};

// Adds the operations of one loader, whose name, module and folder are given once; an
// operation of another module names it.
template <class Loader>
struct OperationsOf
{
    QList<LoaderOperation> &ops;
    QString loaderName;
    QString mod;
    QString folder;

    void add(const char *name, const char *f, const char *fixture, LoaderOperation::Cache cache, const char *answered,
             std::function<void(Loader &, const LoaderInputs &, bool)> call, const char *module = nullptr)
    {
        LoaderOperation op;
        op.name = loaderName + QStringLiteral("::") + QLatin1String(name);
        op.mod = module ? QString::fromLatin1(module) : mod;
        op.f = QLatin1String(f);
        op.fixture = QLatin1String(fixture);
        op.cache = cache;
        op.folder = folder;
        op.answered = QLatin1String(answered);
        op.call = [call](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
            auto loader = loaderFor<Loader>(page);
            call(*loader, in, useCache);
            return started(loader);
        };
        ops.append(op);
    }
};
