/*
 * Runs one asynchronous version check. start() rejects a bad address or own version at once;
 * otherwise it issues a GET whose reply drives received() on each readyRead and ended() when the
 * reply finishes. Both slots share reply_, content_ and tooLarge_. ended() releases the reply
 * before comparing versions, and every path through start() ends in finished().
 */
#include "update/UpdateCheck.h"

#include "update/VersionOrder.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace ombrel {

UpdateCheck::UpdateCheck(QUrl versionFile, QString ownVersion, int timeoutMs, QObject* parent)
    : QObject(parent), versionFile_(std::move(versionFile)), ownVersion_(std::move(ownVersion)),
      timeoutMs_(timeoutMs) {}

bool UpdateCheck::allowedAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    if (url.scheme() == u"https") {
        return true;
    }
    const QHostAddress host(url.host());
    return url.scheme() == u"http" && (url.host() == u"localhost" || host.isLoopback());
}

void UpdateCheck::start() {
    // The own version is checked here because compareVersions requires both of its arguments to be
    // versions.
    if (!allowedAddress(versionFile_) || !isVersion(ownVersion_)) {
        emit finished();
        return;
    }
    QNetworkRequest request(versionFile_);
    request.setTransferTimeout(timeoutMs_);
    // A redirect may not leave HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = network_.get(request);
    // Buffering one byte past the limit lets received() see that the limit was crossed without
    // holding the whole body.
    reply_->setReadBufferSize(maximumBytes + 1);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateCheck::received);
    connect(reply_, &QNetworkReply::finished, this, &UpdateCheck::ended);
}

void UpdateCheck::received() {
    // Reads only the remaining allowance, so content_ never exceeds maximumBytes + 1. With 4000
    // bytes stored, at most 97 more are read.
    content_ += reply_->read(maximumBytes + 1 - content_.size());
    if (content_.size() > maximumBytes) {
        // tooLarge_ is set before abort(), so an ended() call prompted by the abort does not read
        // again and treats the content as failed.
        tooLarge_ = true;
        reply_->abort();
    }
}

void UpdateCheck::ended() {
    if (!tooLarge_) {
        received();
    }
    const bool fetched = reply_->error() == QNetworkReply::NoError && !tooLarge_;
    // deleteLater is used because this runs inside the reply's own finished signal.
    reply_->deleteLater();
    reply_ = nullptr;
    if (fetched) {
        const std::optional<QString> published = publishedVersion(content_);
        if (published && compareVersions(*published, ownVersion_) > 0) {
            emit newerVersion(*published);
        }
    }
    emit finished();
}

} // namespace ombrel
