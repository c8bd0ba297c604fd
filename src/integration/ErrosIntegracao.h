#pragma once
// The findings of a SIM run from the integration tables, as the error report lists them (kind,
// key, the key's description, message, the kind's heading), kept in a temporary file as they
// come rather than in memory: a run over a large register makes a hundred thousand of them, and
// holds only their count and the file's size. They are read back in the order added.
//
//   integration::ErrosIntegracao erros;
//   erros.adicionar({"ERRO_FUNCIONARIO", "0000123", "JOSE", "Campo ...", "Erros nos Funcionários:"});
//   erros.aCada([&](const data::ErroExportacao& e) { ... });
//
// A failure to create, write or read the file throws std::runtime_error with a message for the
// operator.

#include "data/ExportacaoTribunal.h"

#include <functional>
#include <memory>
#include <vector>

namespace sys {
class BlocosTemporarios;
}

namespace integration {

class ErrosIntegracao
{
public:
    ErrosIntegracao();
    ~ErrosIntegracao();
    ErrosIntegracao(const ErrosIntegracao&) = delete;
    ErrosIntegracao& operator=(const ErrosIntegracao&) = delete;

    // Kept as given (the callers cut the texts to the report's widths).
    void adicionar(const data::ErroExportacao& erro);
    int quantidade() const { return m_quantidade; }
    bool vazia() const { return m_quantidade == 0; }
    // Drops every finding (and the file).
    void limpar();
    // Each finding in the order added.
    void aCada(const std::function<void(const data::ErroExportacao&)>& f) const;
    // Every finding at once, for a short list.
    std::vector<data::ErroExportacao> todas() const;

private:
    mutable std::unique_ptr<sys::BlocosTemporarios> m_blocos;
    QByteArray m_registro; // the finding being written, reused
    qint64 m_bytes = 0;
    int m_quantidade = 0;
};

} // namespace integration
