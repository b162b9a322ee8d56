;---------------------------------------------------------------
; Notepad-like editor window: window class, message loop and the
; handlers of the main window. Assembled with MASM32.
;---------------------------------------------------------------
.386
.model flat, stdcall
option casemap:none

include windows.inc
include user32.inc
include kernel32.inc
include gdi32.inc
include comdlg32.inc
includelib user32.lib
includelib kernel32.lib
includelib gdi32.lib
includelib comdlg32.lib

WinMain         PROTO :DWORD,:DWORD,:DWORD,:DWORD
WndProc         PROTO :DWORD,:DWORD,:DWORD,:DWORD
LoadFileToEdit  PROTO :DWORD
SaveEditToFile  PROTO :DWORD
CountLines      PROTO :DWORD,:DWORD

IDM_OPEN        equ 1001
IDM_SAVE        equ 1002
IDM_EXIT        equ 1003
IDC_EDIT        equ 2001
MAXFILESIZE     equ 65536

.data
szClassName     db "EditWndClass",0
szAppName       db "Tiny Editor",0
szFilter        db "Assembly files (*.asm)",0,"*.asm",0
                db "All files (*.*)",0,"*.*",0,0
szEditClass     db "EDIT",0
szErrOpen       db "Cannot open the file.",0
szErrRead       db "Cannot read the file.",0
szLinesFmt      db "Lines: %d",0
dwFontHeight    dd -13

.data?
hInstance       HINSTANCE ?
CommandLine     LPSTR ?
hWndMain        HWND ?
hWndEdit        HWND ?
hFont           HFONT ?
ofn             OPENFILENAME <>
szFileName      db MAX_PATH dup(?)
FileBuffer      db MAXFILESIZE dup(?)
dwBytesRead     dd ?

.code
start:
        invoke  GetModuleHandle, NULL
        mov     hInstance, eax
        invoke  GetCommandLine
        mov     CommandLine, eax
        invoke  WinMain, hInstance, NULL, CommandLine, SW_SHOWDEFAULT
        invoke  ExitProcess, eax

;---------------------------------------------------------------
; Registers the class, creates the window and pumps messages.
;---------------------------------------------------------------
WinMain proc hInst:HINSTANCE, hPrevInst:HINSTANCE, CmdLine:LPSTR, CmdShow:DWORD
        LOCAL   wc:WNDCLASSEX
        LOCAL   msg:MSG
        LOCAL   hwnd:HWND

        mov     wc.cbSize, SIZEOF WNDCLASSEX
        mov     wc.style, CS_HREDRAW or CS_VREDRAW
        mov     wc.lpfnWndProc, OFFSET WndProc
        mov     wc.cbClsExtra, NULL
        mov     wc.cbWndExtra, NULL
        push    hInst
        pop     wc.hInstance
        mov     wc.hbrBackground, COLOR_WINDOW+1
        mov     wc.lpszMenuName, NULL
        mov     wc.lpszClassName, OFFSET szClassName
        invoke  LoadIcon, NULL, IDI_APPLICATION
        mov     wc.hIcon, eax
        mov     wc.hIconSm, eax
        invoke  LoadCursor, NULL, IDC_ARROW
        mov     wc.hCursor, eax
        invoke  RegisterClassEx, addr wc
        test    eax, eax
        jz      @Fail
        invoke  CreateWindowEx, WS_EX_CLIENTEDGE, ADDR szClassName, ADDR szAppName,\
                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,\
                640, 480, NULL, NULL, hInst, NULL
        mov     hwnd, eax
        mov     hWndMain, eax
        invoke  ShowWindow, hwnd, SW_SHOWNORMAL
        invoke  UpdateWindow, hwnd
  @Loop:
        invoke  GetMessage, ADDR msg, NULL, 0, 0
        cmp     eax, 0
        jle     @Done
        invoke  TranslateMessage, ADDR msg
        invoke  DispatchMessage, ADDR msg
        jmp     @Loop
  @Done:
        mov     eax, msg.wParam
        ret
  @Fail:
        xor     eax, eax
        ret
WinMain endp

;---------------------------------------------------------------
; The main window: creates the edit control, sizes it with the
; client area and answers the menu commands.
;---------------------------------------------------------------
WndProc proc hWnd:HWND, uMsg:UINT, wParam:WPARAM, lParam:LPARAM
        LOCAL   rect:RECT

        mov     eax, uMsg
        .if eax == WM_CREATE
            invoke  CreateWindowEx, WS_EX_CLIENTEDGE, ADDR szEditClass, NULL,\
                    WS_CHILD or WS_VISIBLE or WS_VSCROLL or ES_MULTILINE or ES_AUTOVSCROLL,\
                    0, 0, 0, 0, hWnd, IDC_EDIT, hInstance, NULL
            mov     hWndEdit, eax
            invoke  CreateFont, dwFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0,\
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,\
                    DEFAULT_QUALITY, FIXED_PITCH, NULL
            mov     hFont, eax
            invoke  SendMessage, hWndEdit, WM_SETFONT, eax, TRUE
            invoke  SetFocus, hWndEdit
        .elseif eax == WM_SIZE
            invoke  GetClientRect, hWnd, ADDR rect
            mov     ecx, rect.right
            sub     ecx, rect.left
            mov     edx, rect.bottom
            sub     edx, rect.top
            invoke  MoveWindow, hWndEdit, 0, 0, ecx, edx, TRUE
        .elseif eax == WM_COMMAND
            mov     eax, wParam
            and     eax, 0FFFFh
            .if eax == IDM_OPEN
                mov     ofn.lStructSize, SIZEOF ofn
                push    hWnd
                pop     ofn.hwndOwner
                push    hInstance
                pop     ofn.hInstance
                mov     ofn.lpstrFilter, OFFSET szFilter
                mov     ofn.lpstrFile, OFFSET szFileName
                mov     ofn.nMaxFile, MAX_PATH
                mov     ofn.Flags, OFN_FILEMUSTEXIST or OFN_PATHMUSTEXIST
                invoke  GetOpenFileName, ADDR ofn
                .if eax != 0
                    invoke  LoadFileToEdit, ADDR szFileName
                .endif
            .elseif eax == IDM_SAVE
                invoke  SaveEditToFile, ADDR szFileName
            .elseif eax == IDM_EXIT
                invoke  DestroyWindow, hWnd
            .endif
        .elseif eax == WM_DESTROY
            invoke  DeleteObject, hFont
            invoke  PostQuitMessage, NULL
        .else
            invoke  DefWindowProc, hWnd, uMsg, wParam, lParam
            ret
        .endif
        xor     eax, eax
        ret
WndProc endp

;---------------------------------------------------------------
; Reads the whole file into FileBuffer and hands it to the edit
; control. Returns the number of bytes read, or 0.
;---------------------------------------------------------------
LoadFileToEdit proc uses ebx esi edi lpFileName:DWORD
        invoke  CreateFile, lpFileName, GENERIC_READ, FILE_SHARE_READ,\
                NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL
        cmp     eax, INVALID_HANDLE_VALUE
        je      @NoFile
        mov     ebx, eax
        invoke  ReadFile, ebx, ADDR FileBuffer, MAXFILESIZE-1, ADDR dwBytesRead, NULL
        test    eax, eax
        jz      @NoRead
        mov     esi, OFFSET FileBuffer
        mov     edi, dwBytesRead
        mov     byte ptr [esi+edi], 0
        invoke  SetWindowText, hWndEdit, esi
        invoke  CloseHandle, ebx
        mov     eax, edi
        ret
  @NoRead:
        invoke  CloseHandle, ebx
        invoke  MessageBox, hWndMain, ADDR szErrRead, ADDR szAppName, MB_OK
        xor     eax, eax
        ret
  @NoFile:
        invoke  MessageBox, hWndMain, ADDR szErrOpen, ADDR szAppName, MB_OK
        xor     eax, eax
        ret
LoadFileToEdit endp

;---------------------------------------------------------------
; Writes the edit control's text back to the file.
;---------------------------------------------------------------
SaveEditToFile proc uses ebx esi lpFileName:DWORD
        LOCAL   dwWritten:DWORD
        invoke  GetWindowText, hWndEdit, ADDR FileBuffer, MAXFILESIZE
        mov     esi, eax
        invoke  CreateFile, lpFileName, GENERIC_WRITE, 0, NULL,\
                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL
        cmp     eax, INVALID_HANDLE_VALUE
        je      @Out
        mov     ebx, eax
        invoke  WriteFile, ebx, ADDR FileBuffer, esi, ADDR dwWritten, NULL
        invoke  CloseHandle, ebx
  @Out:
        ret
SaveEditToFile endp

;---------------------------------------------------------------
; Counts the line feeds in a buffer: eax = number of lines.
;---------------------------------------------------------------
CountLines proc uses esi ecx lpBuffer:DWORD, dwLength:DWORD
        mov     esi, lpBuffer
        mov     ecx, dwLength
        mov     eax, 1
        test    ecx, ecx
        jz      @Done
  @Next:
        cmp     byte ptr [esi], 0Ah
        jne     @Skip
        inc     eax
  @Skip:
        inc     esi
        dec     ecx
        jnz     @Next
  @Done:
        ret
CountLines endp

;---------------------------------------------------------------
; Copies a zero-terminated string: edi = destination, esi = source.
; Returns the length in eax (without the terminator).
;---------------------------------------------------------------
StrCopy proc uses esi edi ecx
        xor     ecx, ecx
  @Copy:
        mov     al, [esi+ecx]
        mov     [edi+ecx], al
        inc     ecx
        test    al, al
        jnz     @Copy
        lea     eax, [ecx-1]
        ret
StrCopy endp

;---------------------------------------------------------------
; Converts eax to decimal text at edi; returns the length in eax.
;---------------------------------------------------------------
UIntToStr proc uses ebx ecx edx esi edi
        mov     ebx, 10
        xor     ecx, ecx
  @Div:
        xor     edx, edx
        div     ebx
        add     dl, '0'
        push    edx
        inc     ecx
        test    eax, eax
        jnz     @Div
        mov     esi, ecx
  @Pop:
        pop     eax
        mov     [edi], al
        inc     edi
        dec     ecx
        jnz     @Pop
        mov     byte ptr [edi], 0
        mov     eax, esi
        ret
UIntToStr endp

;---------------------------------------------------------------
; Shows the line count of the edit control in the caption.
;---------------------------------------------------------------
ShowLineCount proc uses ebx
        LOCAL   szCaption[64]:BYTE
        invoke  SendMessage, hWndEdit, EM_GETLINECOUNT, 0, 0
        mov     ebx, eax
        invoke  wsprintf, ADDR szCaption, ADDR szLinesFmt, ebx
        invoke  SetWindowText, hWndMain, ADDR szCaption
        mov     eax, ebx
        ret
ShowLineCount endp

;---------------------------------------------------------------
; Fills a rectangle of the client area with a solid colour.
;---------------------------------------------------------------
FillBox proc uses ebx hDC:HDC, lpRect:DWORD, dwColor:DWORD
        invoke  CreateSolidBrush, dwColor
        mov     ebx, eax
        invoke  FillRect, hDC, lpRect, ebx
        invoke  DeleteObject, ebx
        ret
FillBox endp

end start
