#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <string_view>
#include <vector>

namespace sys {

// A set of keys (byte strings of up to 65,535 bytes) held compactly, for a run that must not
// write one twice: each key's bytes once, after its length, in blocks of 128 KiB, and an
// open-addressed table of where each starts (about the keys' length plus ten bytes each).
class ChavesEscritas
{
public:
    // Adds the key; false when it is there already. std::length_error for a longer key.
    bool inserir(QByteArrayView chave);
    bool contem(QByteArrayView chave) const;
    qint64 tamanho() const { return qint64(m_chaves); }
    // Bytes held: the blocks and the table.
    qint64 bytes() const;

    // For a set filled only through numerar: the key's number (0, 1, ... in the order keys were
    // first added, held after its bytes) and where it is held (for chave()), the key added when
    // it is not there (`nova`). std::length_error for a longer key.
    struct Numerada
    {
        quint32 numero, posicao;
        bool nova;
    };
    Numerada numerar(QByteArrayView chave);
    // The number numerar gave the key; -1 when it is not there.
    qint64 numero(QByteArrayView chave) const;
    // The bytes of the key held at `posicao` (as numerar gave it).
    QByteArrayView chave(quint32 posicao) const;

private:
    std::string_view texto(quint32 posicao) const;
    size_t vaga(std::string_view chave) const;
    size_t vagaParaInserir(std::string_view chave);
    quint32 guardar(std::string_view chave, std::string_view depois = {});
    void crescer();

    std::vector<std::unique_ptr<char[]>> m_blocos;
    quint32 m_usado = 0;           // bytes taken in the last block
    std::vector<quint32> m_tabela; // a key's position + 1; 0: free
    size_t m_chaves = 0;
};

// Appends `texto` to `chave` as UTF-8, the bytes QString::toUtf8 gives (written in place), its
// letters made upper case when `maiusculas` is set: the bytes a key of ChavesEscritas is built from.
void anexarUtf8(QByteArray& chave, QStringView texto, bool maiusculas = false);

} // namespace sys
