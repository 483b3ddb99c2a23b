#pragma once

// Values in Paradox record encoding, for fixtures: big-endian, the sign bit
// of integers flipped, doubles stored so that their bytes sort, dates as day
// numbers from 0001-01-01. Blank is all zeros.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace fixture {

QByteArray encodeShort(int value);
QByteArray encodeLong(qint64 value);
QByteArray encodeNumber(double value);
QByteArray encodeDate(const QDate& date);
QByteArray encodeTime(const QTime& time);
QByteArray encodeTimestamp(const QDateTime& timestamp);
QByteArray encodeLogical(bool value);
// digits: the value as text, e.g. "-12.30"; decimals: the field's size byte.
QByteArray encodeBcd(const QByteArray& digits, int decimals);
// Text in the table's code page, NUL-padded to the field's size.
QByteArray encodeAlpha(const QByteArray& text, int size);

} // namespace fixture
