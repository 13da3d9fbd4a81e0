#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>

namespace fingerprint {

// A fingerprint reader as the login window uses it: capture samples, turn a sample into a
// feature set for verification (or say it was too poor), and verify a feature set against
// a stored template. Events arrive on the thread that owns the reader.
class Reader : public QObject
{
    Q_OBJECT
public:
    // Starts delivering samples; false when capture is not available here.
    virtual bool startCapture() = 0;
    virtual void stopCapture() = 0;
    // The features of a sample; false when the sample's quality is too poor to use.
    virtual bool createFeatureSet(const QByteArray &sample, QByteArray *features) = 0;
    // True when the features belong to the finger the template was enrolled from.
    virtual bool verify(const QByteArray &features, const QByteArray &templateData) = 0;

signals:
    void readerConnected();
    void readerDisconnected();
    void sampleComplete(const QByteArray &sample);
};

// The reader of a workstation without fingerprint hardware or software: capture never starts.
class NullReader : public Reader
{
    Q_OBJECT
public:
    bool startCapture() override { return false; }
    void stopCapture() override { }
    bool createFeatureSet(const QByteArray &, QByteArray *) override { return false; }
    bool verify(const QByteArray &, const QByteArray &) override { return false; }
};

} // namespace fingerprint
