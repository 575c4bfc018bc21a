#pragma once

// The combinators of Promise (included by Promise.h).

#include <any>
#include <vector>

#include "app/Async/Promise.h"

template <typename T>
Promise<std::vector<T>> Promise<T>::all(const std::vector<Promise>& promises) {
  std::vector<YOXPromisePtr> inputs;
  std::vector<Converter> converters;
  inputs.reserve(promises.size());
  converters.reserve(promises.size());
  for (const auto& promise : promises) {
    inputs.push_back(promise.yoxPromise_);
    converters.push_back(promise.converter_);
  }
  // Element i converts by input i's rules; the converters are kept rather
  // than the inputs, so the combined promise does not keep its inputs alive.
  promise_detail::Converter<std::vector<T>> convert = [converters](const std::any& raw) {
    const auto* array = std::any_cast<YOXArray>(&raw);
    if (!array || array->size() != converters.size()) promise_detail::failedCast(typeid(YOXArray), raw.type());
    std::vector<T> values;
    values.reserve(array->size());
    for (size_t i = 0; i < array->size(); ++i) values.push_back(promise_detail::unbox<T>((*array)[i], converters[i]));
    return values;
  };
  return Promise<std::vector<T>>(YOXPromise::all(inputs), std::move(convert));
}

template <typename T>
Promise<std::vector<AsyncResult<T>>> Promise<T>::allIgnoreErrors(const std::vector<Promise>& promises) {
  const auto mainQueue = platform::dispatch::DispatchQueue::main();
  std::vector<YOXPromisePtr> normalized;
  std::vector<Converter> converters;
  normalized.reserve(promises.size());
  converters.reserve(promises.size());
  for (const auto& promise : promises) {
    auto input = YOXPromise::create();
    Promise<Void> fulfilled =
        promise.then(mainQueue, [input](const T& value) { input->resolve(promise_detail::box<T>(value)); });
    auto failure = fulfilled.yoxPromise()->withQueueOnFailure(mainQueue, [input](const Error& error) {
      input->reject(error);
      return std::optional<Error>();
    });
    if (failure) failure->withQueueOnCancel(mainQueue, [input] { input->cancel(); });
    normalized.push_back(std::move(input));
    converters.push_back(promise.converter_);
  }
  promise_detail::Converter<std::vector<AsyncResult<T>>> convert = [converters](const std::any& raw) {
    const auto* array = std::any_cast<YOXArray>(&raw);
    if (!array || array->size() != converters.size()) promise_detail::failedCast(typeid(YOXArray), raw.type());
    std::vector<AsyncResult<T>> results;
    results.reserve(array->size());
    for (size_t i = 0; i < array->size(); ++i) {
      const std::any& element = (*array)[i];
      if (const auto* wrapper = promise_detail::boxIn(element)) {
        results.push_back(AsyncResult<T>::success(promise_detail::castOrDie<T>(wrapper->value)));
      } else if (const Error* error = YOXErrorFromResult(element)) {
        results.push_back(AsyncResult<T>::failure(*error));
      } else {
        results.push_back(AsyncResult<T>::success(converters[i](element)));
      }
    }
    return results;
  };
  return Promise<std::vector<AsyncResult<T>>>(YOXPromise::allIgnoreErrors(normalized), std::move(convert));
}
