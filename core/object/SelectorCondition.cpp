#include "core/object/SelectorCondition.h"

#include <cstdint>

namespace mireo {

namespace {

// Reads the list as a stream of numbers and characters, blanks skipped.
class ListReader {
public:
    explicit ListReader(const String& text) : text_(text.GetText()), end_(text.Length()) {}

    // Optional sign and decimal digits; false (stream exhausted for good)
    // when no number can be read or it does not fit 32 bits.
    bool ReadInteger(int32_t& out)
    {
        SkipBlanks();
        uint32_t i = position_;
        bool negative = false;
        if (i < end_ && (text_[i] == '+' || text_[i] == '-')) {
            negative = text_[i] == '-';
            ++i;
        }
        int64_t value = 0;
        const uint32_t digitsStart = i;
        while (i < end_ && text_[i] >= '0' && text_[i] <= '9') {
            value = value * 10 + (text_[i] - '0');
            if (value > int64_t(INT32_MAX) + 1) {
                return Fail();
            }
            ++i;
        }
        if (i == digitsStart) {
            return Fail();
        }
        value = negative ? -value : value;
        if (value > INT32_MAX) {
            return Fail();
        }
        out = int32_t(value);
        position_ = i;
        return true;
    }

    bool ReadChar(char& out)
    {
        SkipBlanks();
        if (position_ >= end_) {
            return Fail();
        }
        out = text_[position_++];
        return true;
    }

private:
    void SkipBlanks()
    {
        while (position_ < end_ && (text_[position_] == ' ' || (text_[position_] >= '\t' && text_[position_] <= '\r'))) {
            ++position_;
        }
    }
    bool Fail()
    {
        position_ = end_;
        return false;
    }

    const char* text_;
    uint32_t end_;
    uint32_t position_ = 0;
};

}  // namespace

bool SelectorCondition::Parse(const String& text)
{
    entries_.SetCount(0);
    ListReader reader(text);
    int32_t first = 0;
    while (reader.ReadInteger(first)) {
        char separator = 0;
        if (!reader.ReadChar(separator)) {
            entries_.Append({first, -1});
            return true;
        }
        if (separator == '-') {
            int32_t second = -1;  // a range without a readable end accepts its start only
            reader.ReadInteger(second);
            entries_.Append({first, second});
            reader.ReadChar(separator);
        } else if (separator == ',') {
            entries_.Append({first, -1});
        } else {
            return false;
        }
    }
    return true;
}

bool SelectorCondition::Accepts(uint32_t counter) const
{
    for (const Entry& entry : entries_) {
        const uint32_t a = uint32_t(entry.first);
        const uint32_t b = uint32_t(entry.second);
        if (entry.second == -1) {
            if (entry.first != -1 && counter == a) {
                return true;
            }
        } else if (entry.first == -1) {
            if (counter == b) {
                return true;
            }
        } else if (counter >= (a < b ? a : b) && counter <= (a < b ? b : a)) {
            return true;
        }
    }
    return false;
}

}  // namespace mireo
