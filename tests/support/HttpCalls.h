/*
 * Small helpers that start a GET, form POST, multipart POST or raw picture request through
 * HttpClient. Each hands back a shared holder that the request's callbacks fill in, so a test can
 * poll it until the request ends.
 */
#pragma once

#include "HttpClient.h"

#include <QJsonObject>
#include <memory>

// Requests through the portal's client whose outcome a test waits for.
struct Outcome
{
    bool answered = false;
    QJsonObject object;
    QString error;
    // A failure reported with an empty error text does not count as ended.
    bool ended() const { return answered || !error.isEmpty(); }
};

inline std::shared_ptr<Outcome> outcomeHolder(HttpClient::Success *success, HttpClient::Failure *failure)
{
    // Both callbacks capture the shared pointer, so the holder stays alive as long as the client
    // keeps them, even if the test drops its own copy.
    auto outcome = std::make_shared<Outcome>();
    *success = [outcome](const HttpClient::JsonAnswer &answer) {
        outcome->answered = true;
        outcome->object = answer.object;
    };
    *failure = [outcome](const QString &error) { outcome->error = error; };
    return outcome;
}

inline std::shared_ptr<Outcome> getJson(const QString &address)
{
    HttpClient::Success success;
    HttpClient::Failure failure;
    auto outcome = outcomeHolder(&success, &failure);
    HttpClient::get(address, success, failure);
    return outcome;
}

inline std::shared_ptr<Outcome> postJson(const QString &address, const FormFields &form)
{
    HttpClient::Success success;
    HttpClient::Failure failure;
    auto outcome = outcomeHolder(&success, &failure);
    HttpClient::postForm(address, form, success, failure);
    return outcome;
}

inline std::shared_ptr<Outcome> postMultipartJson(const QString &address, const FormFields &form,
                                                  const QList<HttpFilePart> &files)
{
    HttpClient::Success success;
    HttpClient::Failure failure;
    auto outcome = outcomeHolder(&success, &failure);
    HttpClient::postMultipart(address, form, files, success, failure);
    return outcome;
}

// A picture's raw answer; *ended turns true when it came (or failed).
inline std::shared_ptr<HttpAnswer> getPicture(const QString &address, bool *ended)
{
    auto outcome = std::make_shared<HttpAnswer>();
    *ended = false;
    HttpClient::getRaw(address, [outcome, ended](const HttpAnswer &answer) {
        *outcome = answer;
        *ended = true;
    });
    return outcome;
}
