#pragma once

// The host's snackbars: short messages at the foot of the key window, shown
// one at a time in the order asked. The manager keeps the queue; a presenter
// (the view, or a test) shows the current snackbar and says when it is gone.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

class QEMSnackbarManagerDelegate {
 public:
  virtual ~QEMSnackbarManagerDelegate() = default;
  virtual double snackbarBottomOffset() = 0;
};

// 1: a meeting could not be reached; 2: any other notice.
enum QEMSnackbarCategory : int64_t {
  QEMSnackbarCategoryMeetingFailure = 1,
  QEMSnackbarCategoryNotice = 2,
};

enum class QEMSnackbarDuration { shortDuration, longDuration, untilDismissed };

// How long a duration keeps a snackbar up.
std::optional<std::chrono::milliseconds> QEMSnackbarDurationInterval(QEMSnackbarDuration duration);

struct QEMSnackbarAction {
  std::string title;
  std::function<void()> handler;
};

class QEMSnackbar {
 public:
  QEMSnackbar(std::string message, int64_t category, QEMSnackbarDuration duration,
              std::optional<QEMSnackbarAction> action)
      : message_(std::move(message)), category_(category), duration_(duration), action_(std::move(action)) {}
  const std::string& message() const { return message_; }
  int64_t category() const { return category_; }
  QEMSnackbarDuration duration() const { return duration_; }
  const std::optional<QEMSnackbarAction>& action() const { return action_; }

 private:
  const std::string message_;
  const int64_t category_;
  const QEMSnackbarDuration duration_;
  const std::optional<QEMSnackbarAction> action_;
};

class QEMSnackbarManager {
 public:
  virtual ~QEMSnackbarManager() = default;
  virtual void registerDelegate(std::shared_ptr<QEMSnackbarManagerDelegate> delegate) = 0;
  virtual void unregisterDelegate(const std::shared_ptr<QEMSnackbarManagerDelegate>& delegate) = 0;
  // Queues a snackbar with the category's duration and no action; the result
  // may be ignored.
  virtual std::shared_ptr<QEMSnackbar> showSnackbarForMessage(const std::string& message, int64_t category) {
    return showSnackbar(message, category, std::nullopt);
  }
  virtual std::shared_ptr<QEMSnackbar> showSnackbar(const std::string&, int64_t, std::optional<QEMSnackbarAction>) {
    return nullptr;
  }
};

SRL_API(QEMSnackbarManager, SRLScopeTypeApplication);

// Shows one snackbar at a time; calls |finished| once when it is gone (its
// time ran out, its action ran, or it was swiped away).
class QEMSnackbarPresenter {
 public:
  virtual ~QEMSnackbarPresenter() = default;
  virtual void present(const std::shared_ptr<QEMSnackbar>& snackbar, std::function<void()> finished) = 0;
};

class QEMSnackbarManagerImpl final : public QEMSnackbarManager,
                                     public std::enable_shared_from_this<QEMSnackbarManagerImpl> {
 public:
  QEMSnackbarManagerImpl() = default;

  void registerDelegate(std::shared_ptr<QEMSnackbarManagerDelegate> delegate) override;
  void unregisterDelegate(const std::shared_ptr<QEMSnackbarManagerDelegate>& delegate) override;
  std::shared_ptr<QEMSnackbar> showSnackbar(const std::string& message, int64_t category,
                                            std::optional<QEMSnackbarAction> action) override;

  // Without a presenter snackbars wait in the queue.
  void setPresenter(std::shared_ptr<QEMSnackbarPresenter> presenter);
  std::shared_ptr<QEMSnackbar> currentSnackbar() const;
  size_t pendingCount() const;
  // The offset the registered delegate asks for, 0 without one.
  double bottomOffset() const;

 private:
  void presentNextIfIdle();
  void finish(const std::shared_ptr<QEMSnackbar>& snackbar);

  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<QEMSnackbar>> queue_;
  std::shared_ptr<QEMSnackbar> current_;
  std::shared_ptr<QEMSnackbarPresenter> presenter_;
  std::weak_ptr<QEMSnackbarManagerDelegate> delegate_;
};

// A category's duration: failures stay longer than notices; a snackbar with
// an action stays until it is used or dismissed.
QEMSnackbarDuration QEMSnackbarDurationFor(int64_t category, bool hasAction);
