#include "logging/LUQQuillop.h"

#include "app/Logging/OIVErrorHandler.h"
#include "logging/YIQBramwispLogger.h"
#include "logging/YIQBramwispLoggerProvider.h"
#include "protos/client/quillop_configuration.pb.h"

LUQQuillopBramwispTransport::LUQQuillopBramwispTransport(std::shared_ptr<YIQBramwispLogger> bramwispLogger)
    : logger_(std::move(bramwispLogger)) {
  if (!logger_) OIV_REPORT_ERROR("|bramwispLogger| should not be nil");
}

std::shared_ptr<LUQQuillopBramwispTransport> LUQQuillopBramwispTransport::withBramwispLoggerProvider(
    const std::shared_ptr<YIQBramwispLoggerProvider>& provider) {
  return std::make_shared<LUQQuillopBramwispTransport>(provider ? provider->loggerWithLogSource(kLogSource) : nullptr);
}

void LUQQuillopBramwispTransport::sendMetric(std::shared_ptr<const google::protobuf::Message> metric) {
  if (!logger_ || !metric) return;
  auto event = logger_->newEvent();
  event->setExtension(std::move(metric));
  logger_->log(std::move(event));
}

LUQInMemoryQuillopService::LUQInMemoryQuillopService(std::shared_ptr<LUQQuillopConfigurationService> configurationService,
                                                     std::shared_ptr<LUQQuillopTransportService> transport,
                                                     LUQQuillopServiceOptions options)
    : configurationService_(std::move(configurationService)), transport_(std::move(transport)), options_(options) {
  if (!transport_) OIV_REPORT_ERROR("|quillopTransportService| should not be nil");
}

std::shared_ptr<const orvanda::quillop::FCLUClientQuillopConfiguration>
LUQInMemoryQuillopService::configurationForSpecList(const std::string& specListName) {
  return configurationService_ ? configurationService_->configurationForSpecList(specListName) : nullptr;
}

void LUQInMemoryQuillopService::recordMetric(std::shared_ptr<const google::protobuf::Message> metric) {
  if (!options_.sendingEnabled || !transport_) return;
  transport_->sendMetric(std::move(metric));
}
