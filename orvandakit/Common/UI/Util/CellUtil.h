#pragma once

// Cells registered and dequeued by their type: the reuse identifier is the
// type's own name, without namespaces.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/Concurrency/ProgrammingError.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Color.h"
#include "platform/ui/TableView.h"

namespace cell_util {

// "ParticipantCell" for ::orvandakit::ParticipantCell.
template <class T>
std::string reuseIdentifier() {
  static const std::string name = [] {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : typeid(T).name();
    std::free(demangled);
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
  }();
  return name;
}

}  // namespace cell_util

template <class Cell>
void TableViewRegisterCell(platform::ui::TableView& tableView) {
  tableView.registerClass<Cell>(cell_util::reuseIdentifier<Cell>());
}

template <class Cell>
void CollectionViewRegisterCell(platform::ui::CollectionView& collectionView) {
  collectionView.registerClass<Cell>(cell_util::reuseIdentifier<Cell>());
}

// A cell of another type under the identifier is a programming error.
template <class Cell>
std::shared_ptr<Cell> TableViewDequeueReusableCell(platform::ui::TableView& tableView,
                                                   const platform::ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCell(cell_util::reuseIdentifier<Cell>(), indexPath));
  if (!cell) vantrel::fatalProgrammingError(("Unexpected cell type " + cell_util::reuseIdentifier<Cell>()).c_str());
  return cell;
}

template <class Cell>
std::shared_ptr<Cell> CollectionViewDequeueReusableCell(platform::ui::CollectionView& collectionView,
                                                        const platform::ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<Cell>(
      collectionView.dequeueReusableCell(cell_util::reuseIdentifier<Cell>(), indexPath));
  if (!cell) vantrel::fatalProgrammingError(("Unexpected cell type " + cell_util::reuseIdentifier<Cell>()).c_str());
  return cell;
}

// The content view and the cell behind it in |color|.
void TableViewCellSetBackground(platform::ui::TableViewCell& cell, const platform::ui::Color& color);
