// The module links no C runtime; the compiler may still emit calls to these
// for structure copies and clears.
#include <stddef.h>

// Only the low byte of value is stored: 0x1FF fills with 0xFF.
extern "C" void* memset(void* destination, int value, size_t count)
{
    unsigned char* d = (unsigned char*)destination;
    while (count--)
        *d++ = (unsigned char)value;
    return destination;
}

extern "C" void* memcpy(void* destination, const void* source, size_t count)
{
    unsigned char* d = (unsigned char*)destination;
    const unsigned char* s = (const unsigned char*)source;
    while (count--)
        *d++ = *s++;
    return destination;
}

extern "C" void* memmove(void* destination, const void* source, size_t count)
{
    unsigned char* d = (unsigned char*)destination;
    const unsigned char* s = (const unsigned char*)source;
    // With the destination lower, copying upwards reads each overlapped source byte before it is
    // overwritten.
    if (d < s) {
        while (count--)
            *d++ = *s++;
    } else {
        // The test has already lowered count, so indices run from the last byte down to 0; going
        // upwards with d = s + 1 would smear the first byte over the rest.
        while (count--)
            d[count] = s[count];
    }
    return destination;
}

extern "C" int memcmp(const void* a, const void* b, size_t count)
{
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    // Bytes compare unsigned, so 0x80 ranks above 0x7F; a zero count compares equal.
    for (; count; --count, ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    return 0;
}
