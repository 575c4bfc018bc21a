#include "orvandakit/Common/ScreenSharing/BinaryPropertyList.h"

#include <cstring>
#include <limits>

namespace {

constexpr size_t kTrailerBytes = 32;
constexpr const char kMagic[] = "bplist00";
constexpr size_t kMagicBytes = 8;
constexpr int kMaxDepth = 32;

uint64_t readBigEndian(const uint8_t* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

std::unique_ptr<Error> readError(const std::string& why) {
  return std::make_unique<Error>(kPropertyListErrorDomain, kPropertyListReadCorruptError,
                                 Error::UserInfo{{kErrorDebugDescriptionKey, why}});
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  PropertyListResult read() {
    PropertyListResult result;
    if (data_.size() < kMagicBytes + kTrailerBytes || std::memcmp(data_.data(), kMagic, kMagicBytes) != 0) {
      result.error = readError("not a binary property list");
      return result;
    }
    const uint8_t* trailer = data_.data() + data_.size() - kTrailerBytes;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    const uint64_t count = readBigEndian(trailer + 8, 8);
    const uint64_t top = readBigEndian(trailer + 16, 8);
    const uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    const uint64_t tableEnd = data_.size() - kTrailerBytes;
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count == 0 || top >= count ||
        tableOffset < kMagicBytes || tableOffset > tableEnd || count > (tableEnd - tableOffset) / offsetSize_) {
      result.error = readError("trailer out of range");
      return result;
    }
    count_ = count;
    tableOffset_ = tableOffset;
    budget_ = count * 4 + 64;
    PropertyListValue value;
    std::string why;
    if (!readObject(top, 0, &value, &why)) {
      result.error = readError(why);
      return result;
    }
    result.value = std::make_unique<PropertyListValue>(std::move(value));
    return result;
  }

 private:
  bool objectOffset(uint64_t index, uint64_t* offset, std::string* why) {
    if (index >= count_) return (*why = "object reference out of range", false);
    *offset = readBigEndian(data_.data() + tableOffset_ + index * offsetSize_, offsetSize_);
    if (*offset < kMagicBytes || *offset >= tableOffset_) return (*why = "object offset out of range", false);
    return true;
  }

  // Bytes [offset, offset + n) lie within the object area.
  bool fits(uint64_t offset, uint64_t n) const { return offset <= tableOffset_ && n <= tableOffset_ - offset; }

  // The length of a data, text or collection object: the low nibble, or an
  // integer object after the marker when the nibble is 0xF.
  bool readLength(uint8_t marker, uint64_t* offset, uint64_t* length, std::string* why) {
    *length = marker & 0x0F;
    if (*length != 0x0F) return true;
    if (!fits(*offset, 1)) return (*why = "length past end", false);
    const uint8_t intMarker = data_[*offset];
    if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3) return (*why = "bad length marker", false);
    const size_t n = size_t{1} << (intMarker & 0x0F);
    if (!fits(*offset + 1, n)) return (*why = "length past end", false);
    *length = readBigEndian(data_.data() + *offset + 1, n);
    *offset += 1 + n;
    return true;
  }

  bool readObject(uint64_t index, int depth, PropertyListValue* out, std::string* why) {
    if (depth > kMaxDepth) return (*why = "nesting too deep", false);
    if (budget_ == 0) return (*why = "too many object references", false);
    --budget_;
    uint64_t offset = 0;
    if (!objectOffset(index, &offset, why)) return false;
    const uint8_t marker = data_[offset++];
    const uint8_t low = marker & 0x0F;
    switch (marker & 0xF0) {
      case 0x00:
        if (marker == 0x08 || marker == 0x09) {
          out->value = marker == 0x09;
          return true;
        }
        return (*why = "unsupported object", false);
      case 0x10: {
        if (low > 3) return (*why = "unsupported integer size", false);
        const size_t n = size_t{1} << low;
        if (!fits(offset, n)) return (*why = "integer past end", false);
        // 1-, 2- and 4-byte integers are unsigned, 8-byte ones signed.
        out->value = static_cast<int64_t>(readBigEndian(data_.data() + offset, n));
        return true;
      }
      case 0x20: {
        if (low != 2 && low != 3) return (*why = "unsupported real size", false);
        const size_t n = size_t{1} << low;
        if (!fits(offset, n)) return (*why = "real past end", false);
        const uint64_t bits = readBigEndian(data_.data() + offset, n);
        PropertyListReal real;
        if (n == 4) {
          const auto bits32 = static_cast<uint32_t>(bits);
          float f = 0;
          std::memcpy(&f, &bits32, sizeof f);
          real = {f, true};
        } else {
          std::memcpy(&real.value, &bits, sizeof real.value);
        }
        out->value = real;
        return true;
      }
      case 0x40:
      case 0x50: {
        uint64_t length = 0;
        if (!readLength(marker, &offset, &length, why)) return false;
        if (!fits(offset, length)) return (*why = "data past end", false);
        const uint8_t* begin = data_.data() + offset;
        if ((marker & 0xF0) == 0x40) {
          out->value = PropertyListValue::Data(begin, begin + length);
        } else {
          std::string text(reinterpret_cast<const char*>(begin), length);
          for (unsigned char c : text) {
            if (c >= 0x80) return (*why = "text is not ASCII", false);
          }
          out->value = std::move(text);
        }
        return true;
      }
      case 0xD0: {
        uint64_t pairs = 0;
        if (!readLength(marker, &offset, &pairs, why)) return false;
        if (pairs > tableOffset_ || !fits(offset, pairs * 2 * refSize_)) return (*why = "dictionary past end", false);
        PropertyListDictionary dictionary;
        for (uint64_t i = 0; i < pairs; ++i) {
          const uint64_t keyRef = readBigEndian(data_.data() + offset + i * refSize_, refSize_);
          const uint64_t valueRef = readBigEndian(data_.data() + offset + (pairs + i) * refSize_, refSize_);
          PropertyListValue key;
          PropertyListValue value;
          if (!readObject(keyRef, depth + 1, &key, why)) return false;
          auto* keyText = std::get_if<std::string>(&key.value);
          if (!keyText) return (*why = "dictionary key is not text", false);
          if (!readObject(valueRef, depth + 1, &value, why)) return false;
          dictionary[*keyText] = std::move(value);
        }
        out->value = std::move(dictionary);
        return true;
      }
      default:
        return (*why = "unsupported object", false);
    }
  }

  std::span<const uint8_t> data_;
  size_t offsetSize_ = 0;
  size_t refSize_ = 0;
  uint64_t count_ = 0;
  uint64_t tableOffset_ = 0;
  uint64_t budget_ = 0;
};

class Writer {
 public:
  bool write(const PropertyListValue& top, std::vector<uint8_t>* out, std::string* why) {
    objects_.clear();
    flatten(top);
    if (objects_.size() > 255) return (*why = "too many objects", false);
    std::vector<uint64_t> offsets;
    out->assign(kMagic, kMagic + kMagicBytes);
    for (const auto& object : objects_) {
      offsets.push_back(out->size());
      if (!encode(*object, out, why)) return false;
    }
    const uint64_t tableOffset = out->size();
    const uint8_t offsetSize = tableOffset + offsets.size() * 8 > UINT32_MAX ? 8 : 4;
    for (uint64_t o : offsets) putBigEndian(out, o, offsetSize);
    out->insert(out->end(), 6, 0);
    out->push_back(offsetSize);
    out->push_back(1);  // object reference size
    putBigEndian(out, objects_.size(), 8);
    putBigEndian(out, 0, 8);
    putBigEndian(out, tableOffset, 8);
    return true;
  }

 private:
  static void putBigEndian(std::vector<uint8_t>* out, uint64_t v, size_t n) {
    for (size_t i = n; i-- > 0;) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
  }

  static void putMarkerWithLength(std::vector<uint8_t>* out, uint8_t type, uint64_t length) {
    if (length < 0x0F) {
      out->push_back(static_cast<uint8_t>(type | length));
      return;
    }
    out->push_back(static_cast<uint8_t>(type | 0x0F));
    out->push_back(0x13);
    putBigEndian(out, length, 8);
  }

  // Objects in the order they are written: a dictionary, then its keys,
  // then its values; keys are separate objects referenced by index.
  struct Flat {
    const PropertyListValue* value = nullptr;
    std::string key;
    std::vector<size_t> keyRefs, valueRefs;
    bool isKey = false;
  };

  size_t flatten(const PropertyListValue& value) {
    const size_t index = objects_.size();
    objects_.push_back(std::make_unique<Flat>());
    objects_[index]->value = &value;
    if (auto* dictionary = std::get_if<PropertyListDictionary>(&value.value)) {
      for (const auto& [key, item] : *dictionary) {
        const size_t keyIndex = objects_.size();
        objects_.push_back(std::make_unique<Flat>());
        objects_[keyIndex]->key = key;
        objects_[keyIndex]->isKey = true;
        objects_[index]->keyRefs.push_back(keyIndex);
        objects_[index]->valueRefs.push_back(flatten(item));
      }
    }
    return index;
  }

  static bool putText(const std::string& text, std::vector<uint8_t>* out, std::string* why) {
    for (unsigned char c : text) {
      if (c >= 0x80) return (*why = "text is not ASCII", false);
    }
    putMarkerWithLength(out, 0x50, text.size());
    out->insert(out->end(), text.begin(), text.end());
    return true;
  }

  bool encode(const Flat& object, std::vector<uint8_t>* out, std::string* why) {
    if (object.isKey) return putText(object.key, out, why);
    const auto& v = object.value->value;
    if (auto* b = std::get_if<bool>(&v)) {
      out->push_back(*b ? 0x09 : 0x08);
    } else if (auto* i = std::get_if<int64_t>(&v)) {
      out->push_back(0x13);
      putBigEndian(out, static_cast<uint64_t>(*i), 8);
    } else if (auto* r = std::get_if<PropertyListReal>(&v)) {
      if (r->isFloat32) {
        const auto f = static_cast<float>(r->value);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        out->push_back(0x22);
        putBigEndian(out, bits, 4);
      } else {
        uint64_t bits = 0;
        std::memcpy(&bits, &r->value, sizeof bits);
        out->push_back(0x23);
        putBigEndian(out, bits, 8);
      }
    } else if (auto* s = std::get_if<std::string>(&v)) {
      return putText(*s, out, why);
    } else if (auto* d = std::get_if<PropertyListValue::Data>(&v)) {
      putMarkerWithLength(out, 0x40, d->size());
      out->insert(out->end(), d->begin(), d->end());
    } else {
      putMarkerWithLength(out, 0xD0, object.keyRefs.size());
      for (size_t k : object.keyRefs) out->push_back(static_cast<uint8_t>(k));
      for (size_t k : object.valueRefs) out->push_back(static_cast<uint8_t>(k));
    }
    return true;
  }

  std::vector<std::unique_ptr<Flat>> objects_;
};

}  // namespace

PropertyListResult decodeBinaryPropertyList(std::span<const uint8_t> data) { return Reader(data).read(); }

std::vector<uint8_t> encodeBinaryPropertyList(const PropertyListValue& value, std::unique_ptr<Error>* error) {
  std::vector<uint8_t> out;
  std::string why;
  if (!Writer().write(value, &out, &why)) {
    if (error) {
      *error = std::make_unique<Error>(kPropertyListErrorDomain, kPropertyListWriteInvalidError,
                                       Error::UserInfo{{kErrorDebugDescriptionKey, why}});
    }
    return {};
  }
  return out;
}
