#pragma once
// Watches a folder (inotify) while a writer runs, to show that every file it made there had its
// final mode from its creation: a mode narrowed afterwards (a chmod, even on the open file) is an
// attribute change, which the watch sees however short the moment was.
//
//   FileModeWatch watch(pasta);
//   escrever(...);                     // under umask 022
//   const auto seen = watch.read();
//   EXPECT_FALSE(seen.created.isEmpty());
//   EXPECT_TRUE(seen.changed.isEmpty());   // and the file is 0600 now: so it always was

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

class FileModeWatch
{
public:
    struct Seen
    {
        QStringList created;   // names created in the folder (temporaries included)
        QStringList changed;   // names whose attributes (mode, links) changed after creation
    };

    explicit FileModeWatch(const QString& folder)
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_ATTRIB);
    }
    ~FileModeWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileModeWatch(const FileModeWatch&) = delete;
    FileModeWatch& operator=(const FileModeWatch&) = delete;

    bool ok() const { return m_fd >= 0; }

    // Every event since the watch began (or since the last read).
    Seen read()
    {
        Seen s;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = e->len ? QFile::decodeName(e->name) : QString();
                if (e->mask & IN_CREATE)
                    s.created << name;
                if (e->mask & IN_ATTRIB)
                    s.changed << name;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return s;
    }

private:
    int m_fd = -1;
};
