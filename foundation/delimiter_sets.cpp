/*
 * Builds the byte sets that scans test against. One maker function per set lists its members, and
 * add enters each in the table under both letter cases. The same makers feed the shared module
 * variables, filled by buildDelimiterSets, and the standard sets, made on first use, so both hold
 * equal members under different serials.
 */
#include "foundation/delimiter_sets.h"

#include <atomic>

#include "foundation/ci_text.h"

namespace VornDocCore {

DelimiterSetPtr wordDelimiter;
DelimiterSetPtr quoteDelimiter;
DelimiterSetPtr directiveDelimiter;
DelimiterSetPtr acceptedNumberDelimiters;

namespace {

std::uint64_t nextSerial()
{
    // Atomic, so sets made on several threads still get distinct serials; the first is 1.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

DelimiterSet makeWordSet()
{
    return DelimiterSet{"\"", " ", "\t", "\r", "\n", "=", "-", "+", "/", "*", "(",
                        "<",  "{", "[",  ")",  ">",  "}", "]", ",", ";", ":", "."};
}

DelimiterSet makeQuoteSet() { return DelimiterSet{"\""}; }

DelimiterSet makeDirectiveSet() { return DelimiterSet{"\r", "\n", ")"}; }

DelimiterSet makeNumberSet() { return DelimiterSet{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "e"}; }

// Swaps the case of an ASCII letter, "e" to "E" and back; other bytes come back unchanged.
char otherCase(char c)
{
    if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
    return vorn::foldAscii(c);
}

}  // namespace

DelimiterSet::DelimiterSet() : serial_(nextSerial()) {}

DelimiterSet::DelimiterSet(std::initializer_list<std::string_view> members) : DelimiterSet()
{
    for (std::string_view m : members) add(m);
}

void DelimiterSet::add(std::string_view key)
{
    // hasKey already sees both cases, so adding "E" after "e" changes neither the keys nor the
    // serial.
    if (key.size() != 1 || hasKey(key)) return;
    table_[static_cast<unsigned char>(key[0])] = true;
    table_[static_cast<unsigned char>(otherCase(key[0]))] = true;
    keys_.emplace_back(key);
    serial_ = nextSerial();  // a changed copy must not pass for its original
}

void buildDelimiterSets()
{
    wordDelimiter = std::make_shared<const DelimiterSet>(makeWordSet());
    quoteDelimiter = std::make_shared<const DelimiterSet>(makeQuoteSet());
    directiveDelimiter = std::make_shared<const DelimiterSet>(makeDirectiveSet());
    acceptedNumberDelimiters = std::make_shared<const DelimiterSet>(makeNumberSet());
}

const DelimiterSet& standardWordDelimiters()
{
    // Initialised once, even with several threads calling, and independent of buildDelimiterSets,
    // so the reference stays good when the module variables are nil or replaced.
    static const DelimiterSet set = makeWordSet();
    return set;
}

const DelimiterSet& standardNumberDelimiters()
{
    static const DelimiterSet set = makeNumberSet();
    return set;
}

const DelimiterSet& standardQuoteDelimiters()
{
    static const DelimiterSet set = makeQuoteSet();
    return set;
}

}  // namespace VornDocCore
