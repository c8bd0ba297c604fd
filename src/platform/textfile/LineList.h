#pragma once
// The lines of a file kept in memory compactly, for the readers that must hold them all (a SIM
// file checked as a whole, the autonomous workers' payments): one text with every line followed
// by '\n' (a read line never holds one) and where every 16th line starts. A file of N bytes
// costs at most about 2.5 N bytes however short its lines, where a QString per line would cost
// 24 bytes or more for each, dozens of times the file for a file of empty lines.

#include <QList>
#include <QString>
#include <QStringView>

#include <iterator>

namespace textfile {

class LineList
{
public:
    void append(QStringView linha);
    qsizetype size() const { return m_total; }
    bool isEmpty() const { return m_total == 0; }
    // The line `i` (from 0): found from the start of its group of 16.
    QString at(qsizetype i) const;
    // Room for `characters` characters of lines and their ends, and for as many lines, taken at
    // once: the text never grows step by step, holding two copies at the last step. Room not
    // written stays address space, not memory.
    void reserve(qsizetype characters);
    // The room not used given back, once the last line is in, when it is much.
    void squeeze();

    // Walks the lines in order, each found from where the last one ended.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;
        const_iterator() = default;
        const_iterator(const QString* texto, qsizetype pos) : m_texto(texto), m_pos(pos) {}
        QString operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& o) const { return m_pos == o.m_pos; }

    private:
        const QString* m_texto = nullptr;
        qsizetype m_pos = 0;
    };
    const_iterator begin() const { return {&m_texto, 0}; }
    const_iterator end() const { return {&m_texto, m_texto.size()}; }

private:
    static constexpr qsizetype kGrupo = 16;
    QString m_texto;
    QList<qsizetype> m_inicios; // where lines 0, 16, 32... start in m_texto
    qsizetype m_total = 0;
};

} // namespace textfile
