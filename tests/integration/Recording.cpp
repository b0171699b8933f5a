/*
 * Reads the recording written by the simulator, which holds one JSON object per line. Each object
 * becomes a RecordedMessage with its type and ms fields extracted. A missing ms field becomes -1.
 * Helpers filter the messages by type, poll the file until a type appears, and join the types into
 * one string for failure messages.
 */
#include "Recording.h"

#include <QJsonDocument>
#include <chrono>
#include <fstream>
#include <thread>

std::vector<RecordedMessage> ReadRecording(const std::string& path, int* badLines) {
    std::vector<RecordedMessage> messages;
    int bad = 0;
    // A file that does not exist yet gives no lines, so the result is an empty list with zero bad
    // lines. WaitForRecorded relies on this to keep polling.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        // Lines that fail to parse, and JSON that is not an object such as an array, are counted
        // as bad and skipped.
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            ++bad;
            continue;
        }
        RecordedMessage message;
        message.json = document.object();
        message.type = message.Text("type");
        message.ms = message.Number("ms");
        messages.push_back(std::move(message));
    }
    if (badLines != nullptr)
        *badLines = bad;
    return messages;
}

std::vector<RecordedMessage> OfType(const std::vector<RecordedMessage>& messages, const std::string& type) {
    std::vector<RecordedMessage> matching;
    for (const RecordedMessage& message : messages)
        if (message.type == type)
            matching.push_back(message);
    return matching;
}

bool WaitForRecorded(const std::string& path, const std::string& type, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The whole file is re-read and re-parsed on every 20 ms poll.
    while (OfType(ReadRecording(path), type).empty()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string TypeSequence(const std::vector<RecordedMessage>& messages) {
    std::string sequence;
    for (const RecordedMessage& message : messages)
        sequence += (sequence.empty() ? "" : " ") + message.type;
    return sequence;
}
