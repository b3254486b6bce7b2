#pragma once

#include <QFutureWatcher>
#include <QPromise>

#include <functional>
#include <memory>

// A promise whose result reaches `done` through the loop of the thread of `context`, later, whatever
// thread fulfils it. The watcher, a child of `context`, is what makes that safe: it goes with
// `context`, and the future never calls a watcher that is gone. A promise that ends without a result
// (dropped by its owner) calls nothing.
template <typename Result>
std::shared_ptr<QPromise<Result>> answerOnContextThread(QObject* context, std::function<void(const Result&)> done)
{
    auto promise = std::make_shared<QPromise<Result>>();
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        if (watcher->future().resultCount() > 0)
            done(watcher->future().result());
        watcher->deleteLater();
    });
    promise->start();
    watcher->setFuture(promise->future());
    return promise;
}
