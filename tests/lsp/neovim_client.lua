-- Neovim's own language client (0.7 API) against `bkr lsp`: open a faulty robot source,
-- wait for the diagnostic, ask for a hover. Exits with status 1 and a reason on any failure.
local bkr = os.getenv('BKR')
local source = os.getenv('ROBOT_SOURCE')

local function fail(reason)
  io.stderr:write('neovim client: ' .. reason .. '\n')
  vim.cmd('cquit 1')
end

vim.cmd('edit ' .. vim.fn.fnameescape(source))
local buf = vim.api.nvim_get_current_buf()
local client_id = vim.lsp.start_client({
  name = 'bkr',
  cmd = { bkr, 'lsp' },
  root_dir = vim.fn.fnamemodify(source, ':h'),
})
if not client_id then fail('bkr lsp did not start') end
vim.lsp.buf_attach_client(buf, client_id)

-- vim.wait returns as soon as the diagnostic arrives; the limit only stops a hung server.
if not vim.wait(30000, function() return #vim.diagnostic.get(buf) > 0 end, 10) then
  fail('no diagnostic arrived')
end
local d = vim.diagnostic.get(buf)[1]
if d.message ~= "Unknown token. FRIE'" or d.lnum ~= 2 or d.col ~= 5 or d.end_col ~= 10
    or d.severity ~= vim.diagnostic.severity.ERROR then
  fail('unexpected diagnostic: ' .. vim.inspect(d))
end

local replies = vim.lsp.buf_request_sync(buf, 'textDocument/hover', {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  position = { line = 1, character = 3 },
}, 30000)
local reply = replies and replies[client_id]
local value = reply and reply.result and reply.result.contents and reply.result.contents.value
if not value or not value:find("AIM'", 1, true) or not value:find('0..359', 1, true) then
  fail('unexpected hover: ' .. vim.inspect(replies))
end

io.stdout:write('diagnostic and hover received\n')
vim.cmd('qall!')
