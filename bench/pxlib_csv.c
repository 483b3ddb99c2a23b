/* The plain reference of the CSV benchmark: reads a table's records with
 * Debian's pxlib (libpx) and prints them as CSV, in the shape of
 * tessarune-dump --format=csv: a header row of the field names, CRLF line
 * ends, ISO 8601 dates and times, true and false, memo text as text, other
 * binary values in hex, blank as an empty field.
 * Usage: pxlib-csv TABLE.DB [TABLE.MB] > TABLE.csv
 * Text is printed in the table's own bytes (no code-page conversion), and
 * numbers as printf's %.17g: the cheapest exact forms C offers.
 * Debian's pxlib 0.6.8 aborts ("stack smashing detected") in
 * PX_set_blob_file on every .MB file tried, so a blob value longer than the
 * part its record keeps is read here with stdio, the way pxlib's own blob
 * reader does: seek to its block, read the head, then the value. */
#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kJulianDayOfDayZero = 1721425, kMillisecondsPerDay = 86400000 };

static FILE* blobs; /* the .MB file, or NULL */

static unsigned long little_endian(const unsigned char* bytes, int count)
{
    unsigned long value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

/* A value kept in the .MB file: the record's last 10 bytes give the block's
 * offset with the entry in its low byte, then the length. Returns a
 * malloc'd copy, or NULL where it cannot be read. */
static char* read_blob(const char* field, int fieldLength, int* length)
{
    const unsigned char* locator = (const unsigned char*)field + fieldLength - 10;
    const unsigned long offset = little_endian(locator, 4) & 0xFFFFFF00ul;
    const unsigned entry = locator[0];
    unsigned char head[9];
    *length = (int)little_endian(locator + 4, 4);
    if (!blobs || offset == 0 || fseek(blobs, (long)offset, SEEK_SET) != 0 || fread(head, 1, 3, blobs) != 3)
        return NULL;
    if (head[0] == 3) { /* up to 64 small values, found through a table of 5-byte entries */
        if (fseek(blobs, (long)(offset + 12 + entry * 5), SEEK_SET) != 0 || fread(head, 1, 5, blobs) != 5
            || fseek(blobs, (long)(offset + head[0] * 16ul), SEEK_SET) != 0)
            return NULL;
    } else if (head[0] != 2 || fread(head, 1, 6, blobs) != 6) { /* else one value after a 9-byte head */
        return NULL;
    }
    char* value = malloc((size_t)*length);
    if (value && fread(value, 1, (size_t)*length, blobs) != (size_t)*length) {
        free(value);
        return NULL;
    }
    return value;
}

static void put_text(const char* text, size_t length)
{
    int quoted = length == 0;
    for (size_t i = 0; i < length && !quoted; ++i)
        quoted = text[i] == ',' || text[i] == '"' || text[i] == '\r' || text[i] == '\n';
    if (!quoted) {
        fwrite(text, 1, length, stdout);
        return;
    }
    putchar('"');
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '"')
            putchar('"');
        putchar(text[i]);
    }
    putchar('"');
}

static void put_hex(const unsigned char* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < length; ++i) {
        putchar(digits[bytes[i] >> 4]);
        putchar(digits[bytes[i] & 15]);
    }
}

static void put_date(long day)
{
    int year, month, dayOfMonth;
    PX_SdnToGregorian(day + kJulianDayOfDayZero, &year, &month, &dayOfMonth);
    printf("%04d-%02d-%02d", year, month, dayOfMonth);
}

static void put_time(long milliseconds)
{
    printf("%02ld:%02ld:%02ld.%03ld", milliseconds / 3600000, milliseconds / 60000 % 60, milliseconds / 1000 % 60,
           milliseconds % 1000);
}

/* One field of a record; pxlib's getters return 0 or less for blank. */
static void put_field(pxdoc_t* document, char* data, const pxfield_t* field)
{
    char* text = NULL;
    int length = 0, modification = 0;
    long integer = 0;
    short small = 0;
    double number = 0;
    char byte = 0;
    switch (field->px_ftype) {
    case pxfAlpha:
        if (PX_get_data_alpha(document, data, field->px_flen, &text) > 0) {
            put_text(text, strlen(text));
            document->free(document, text);
        }
        break;
    case pxfShort:
        if (PX_get_data_short(document, data, field->px_flen, &small) > 0)
            printf("%d", small);
        break;
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime:
        /* On 64-bit machines pxlib reads a blank 4-byte value as -2147483648. */
        if (PX_get_data_long(document, data, field->px_flen, &integer) > 0 && (integer & 0xFFFFFFFF) != 0x80000000) {
            if (field->px_ftype == pxfDate)
                put_date(integer);
            else if (field->px_ftype == pxfTime)
                put_time(integer);
            else
                printf("%ld", integer);
        }
        break;
    case pxfNumber:
    case pxfCurrency:
        if (PX_get_data_double(document, data, field->px_flen, &number) > 0)
            printf("%.17g", number);
        break;
    case pxfTimestamp:
        if (PX_get_data_double(document, data, field->px_flen, &number) > 0) {
            const long long milliseconds = (long long)number;
            put_date((long)(milliseconds / kMillisecondsPerDay));
            putchar('T');
            put_time((long)(milliseconds % kMillisecondsPerDay));
        }
        break;
    case pxfLogical:
        if (PX_get_data_byte(document, data, field->px_flen, &byte) > 0)
            fputs(byte ? "true" : "false", stdout);
        break;
    case pxfBCD:
        if (PX_get_data_bcd(document, (unsigned char*)data, field->px_fdc, &text) > 0) {
            length = (int)strlen(text);
            if (length > 0 && text[length - 1] == '.')
                --length;
            fwrite(text, 1, (size_t)length, stdout);
            document->free(document, text);
        }
        break;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfOLE:
    case pxfGraphic: {
        /* pxlib gives the value the record keeps whole; the rest is read above. */
        const int inRecord = (int)little_endian((const unsigned char*)data + field->px_flen - 6, 4)
            <= field->px_flen - 10;
        if (inRecord) {
            if (PX_get_data_blob(document, data, field->px_flen, &modification, &length, &text) <= 0)
                text = NULL;
        } else {
            text = read_blob(data, field->px_flen, &length);
        }
        if (text) {
            if (field->px_ftype == pxfMemoBLOb || field->px_ftype == pxfFmtMemoBLOb)
                put_text(text, (size_t)length);
            else
                put_hex((const unsigned char*)text, (size_t)length);
            if (inRecord)
                document->free(document, text);
            else
                free(text);
        }
        break;
    }
    default: /* Bytes */ put_hex((const unsigned char*)data, (size_t)field->px_flen);
    }
}

int main(int argc, char* argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: pxlib-csv TABLE.DB [TABLE.MB]\n");
        return 2;
    }
    static char output[1 << 16];
    setvbuf(stdout, output, _IOFBF, sizeof output);
    PX_boot();
    pxdoc_t* document = PX_new();
    /* Opened for reading only (pxlib's own PX_open_file asks to write). */
    FILE* file = fopen(argv[1], "rb");
    if (!file || PX_open_fp(document, file) < 0) {
        fprintf(stderr, "pxlib-csv: cannot open %s\n", argv[1]);
        return 1;
    }
    if (argc > 2 && !(blobs = fopen(argv[2], "rb"))) {
        fprintf(stderr, "pxlib-csv: cannot open %s\n", argv[2]);
        return 1;
    }
    const int fieldCount = PX_get_num_fields(document);
    const pxfield_t* fields = PX_get_fields(document);
    for (int f = 0; f < fieldCount; ++f) {
        if (f > 0)
            putchar(',');
        put_text(fields[f].px_fname, strlen(fields[f].px_fname));
    }
    fputs("\r\n", stdout);
    char* record = malloc((size_t)PX_get_recordsize(document));
    const int records = PX_get_num_records(document);
    for (int r = 0; r < records; ++r) {
        if (!PX_get_record(document, r, record)) {
            fprintf(stderr, "pxlib-csv: cannot read record %d\n", r);
            return 1;
        }
        int offset = 0;
        for (int f = 0; f < fieldCount; ++f) {
            if (f > 0)
                putchar(',');
            put_field(document, record + offset, &fields[f]);
            offset += fields[f].px_flen;
        }
        fputs("\r\n", stdout);
    }
    free(record);
    PX_close(document);
    PX_delete(document);
    fclose(file);
    if (blobs)
        fclose(blobs);
    PX_shutdown();
    return fflush(stdout) == 0 ? 0 : 1;
}
