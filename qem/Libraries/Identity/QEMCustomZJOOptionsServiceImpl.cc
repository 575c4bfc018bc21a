#include "qem/Libraries/Identity/QEMCustomZJOOptionsServiceImpl.h"

QEMCustomZJOOptionsServiceImpl::QEMCustomZJOOptionsServiceImpl() {
  auto options = std::make_shared<ZJOOptions>();
  options->setUserInterfaceStyle(3);
  options_ = std::move(options);
}
