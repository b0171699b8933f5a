/*
 * Checks that CreateReusable opens a socket of the requested type, turns on address reuse and
 * binds it to the given port. When the bind fails, it returns false, closes the socket and leaves
 * the bind error readable through GetLastError.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "protocol/CreateReusable.h"

TEST(CreateReusable, OpensReusesAndBinds) {
    fake::FakePlatform platform;
    platform::AsyncSocket socket;
    ASSERT_TRUE(CreateReusable(socket, 8810, platform::SocketType::Datagram));
    fake::FakeSocket& driver = *platform.LastSocket();
    EXPECT_TRUE(driver.ReuseAddress());
    EXPECT_TRUE(driver.IsBound());
    EXPECT_EQ(driver.LocalPort(), 8810);
    EXPECT_EQ(driver.Type(), platform::SocketType::Datagram);
}

TEST(CreateReusable, FailedBindClosesTheSocketAndKeepsTheBindError) {
    fake::FakePlatform platform;
    // The hook runs on the socket the fake creates, so that socket's bind fails.
    platform.onSocketCreated = [](fake::FakeSocket& s) { s.SetBindError(platform::kSocketAddressInUse); };
    platform::AsyncSocket socket;
    EXPECT_FALSE(CreateReusable(socket, 8810, platform::SocketType::Datagram));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_TRUE(platform.LastSocket()->WasClosed());
    EXPECT_EQ(socket.GetLastError(), platform::kSocketAddressInUse);
}
