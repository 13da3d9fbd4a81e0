#pragma once

#include "platform/fingerprint/FingerprintReader.h"

namespace fingerprint {

// A reader for tests and demonstrations: a sample is its own feature set, a sample that
// begins with "poor" is too poor to use, and features verify against a template holding the
// same bytes. The test connects the reader and touches it with samples.
class FakeReader : public Reader
{
    Q_OBJECT
public:
    bool captureAvailable = true;
    int captureStarts = 0;
    bool capturing = false;

    bool startCapture() override
    {
        ++captureStarts;
        capturing = captureAvailable;
        return captureAvailable;
    }
    void stopCapture() override { capturing = false; }
    bool createFeatureSet(const QByteArray &sample, QByteArray *features) override
    {
        if (sample.isEmpty() || sample.startsWith("poor"))
            return false;
        *features = sample;
        return true;
    }
    bool verify(const QByteArray &features, const QByteArray &templateData) override
    {
        return !features.isEmpty() && features == templateData;
    }

    void connectReader() { emit readerConnected(); }
    void disconnectReader() { emit readerDisconnected(); }
    void touch(const QByteArray &sample) { emit sampleComplete(sample); }
};

} // namespace fingerprint
