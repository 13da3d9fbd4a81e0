#include "app/common/Messages.h"

#include <gtest/gtest.h>

namespace {

// With no presenter installed (a program that shows no boxes, a service run) every question
// gets the answer that changes nothing.
class MessagesWithoutPresenter : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = Messages::install(nullptr); }
    void TearDown() override { Messages::install(m_previous); }

private:
    std::shared_ptr<Messages::Presenter> m_previous;
};

} // namespace

TEST_F(MessagesWithoutPresenter, QuestionsGetTheSafeAnswer)
{
    EXPECT_FALSE(Messages::confirm(QStringLiteral("Delete this record?")));
    EXPECT_EQ(Messages::ask(QStringLiteral("Save changes?")), Messages::Answer::Cancel);
    EXPECT_FALSE(Messages::confirmOk(QStringLiteral("Post the count?")));
}
