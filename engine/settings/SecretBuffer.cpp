#include "SecretBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace settings {

namespace {

// Through a volatile pointer, so that the compiler cannot drop the writes as
// dead stores to memory that is about to be freed.
void overwrite(char* data, std::size_t size)
{
    volatile char* byte = data;
    while (size-- > 0)
        *byte++ = 0;
}

} // namespace

SecretBuffer::SecretBuffer(std::size_t capacity)
    : data_(new char[std::max<std::size_t>(capacity, 1)]()), capacity_(capacity)
{
}

SecretBuffer::~SecretBuffer()
{
    wipe();
}

SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)), capacity_(std::exchange(other.capacity_, 0))
{
}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept
{
    if (this != &other) {
        wipe();
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void SecretBuffer::wipe()
{
    if (data_)
        overwrite(data_.get(), capacity_);
}

void SecretBuffer::reserve(std::size_t capacity)
{
    if (capacity <= capacity_)
        return;
    SecretBuffer larger(capacity);
    std::memcpy(larger.data(), data(), size_);
    larger.size_ = size_;
    *this = std::move(larger); // overwrites the old allocation
}

void SecretBuffer::resize(std::size_t size)
{
    if (size > capacity_)
        reserve(std::max(size, 2 * capacity_));
    size_ = size;
}

} // namespace settings
