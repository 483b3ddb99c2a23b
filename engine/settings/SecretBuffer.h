#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <memory>

namespace settings {

// Bytes that may hold a secret. They live in one allocation that is never
// copied by the buffer itself except when it must grow, and every allocation
// it lets go of is overwritten with zeros first, so no copy of the secret
// outlives the buffer.
class SecretBuffer {
public:
    explicit SecretBuffer(std::size_t capacity = 0);
    ~SecretBuffer();
    SecretBuffer(SecretBuffer&& other) noexcept;
    SecretBuffer& operator=(SecretBuffer&& other) noexcept;
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;

    char* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    QByteArrayView view() const { return {data_.get(), qsizetype(size_)}; }

    // Room for at least that many bytes, in a new allocation when it must grow.
    void reserve(std::size_t capacity);
    // Keeps the first size bytes; more than the capacity grows it.
    void resize(std::size_t size);

private:
    void wipe();

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace settings
