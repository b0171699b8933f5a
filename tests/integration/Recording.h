#pragma once
#include <QJsonObject>
#include <cstdint>
#include <string>
#include <vector>

// What orvan-desk-sim --record wrote: one message from a monitor a line.
struct RecordedMessage {
    std::string type;
    int64_t ms = 0;  // since the connection was accepted
    QJsonObject json;

    int64_t Number(const char* field) const { return json.value(field).toInteger(-1); }
    std::string Text(const char* field) const { return json.value(field).toString().toStdString(); }
};

// Every line of the file that parses; `badLines` counts the others.
std::vector<RecordedMessage> ReadRecording(const std::string& path, int* badLines = nullptr);
// The messages of one type, in order.
std::vector<RecordedMessage> OfType(const std::vector<RecordedMessage>& messages, const std::string& type);
// Waits until the recording holds a message of the type; false after `timeoutMs`.
bool WaitForRecorded(const std::string& path, const std::string& type, int timeoutMs);
// The types in order, as one text ("DIRq Conn DGCp ..."), for readable failure messages.
std::string TypeSequence(const std::vector<RecordedMessage>& messages);
