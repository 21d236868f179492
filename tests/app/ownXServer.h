// An X server of a test's own (Xvfb), for screens of sizes other than the
// test runner's display.
#pragma once

#include <sys/types.h>

#include <string>

class OwnXServer {
public:
    // Starts Xvfb with one screen of `screen` ("WIDTHxHEIGHTxDEPTH") on a
    // free display number drawn at random from 1000 to 29999, and waits up to
    // 20 s for it to accept clients.
    explicit OwnXServer(const std::string& screen);
    // Ends the server.
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N" once the server runs, else "".
    const std::string& display() const { return name; }
    // Why it does not run, when it does not.
    const std::string& failure() const { return why; }

private:
    pid_t pid = -1;
    std::string name;
    std::string why;
};
