; Notepad-like viewer: the main window hWndMain holds an edit control under a
; File menu, and a status line that counts the lines of the file shown. MASM.
        .386
        .model flat, stdcall
        option casemap :none
        include windows.inc
        include user32.inc
        include kernel32.inc
        include comdlg32.inc
        includelib user32.lib
        includelib kernel32.lib
        includelib comdlg32.lib

WinMain         PROTO :DWORD, :DWORD, :DWORD, :DWORD
WndProc         PROTO hWnd:HWND, uMsg:UINT, wParam:WPARAM, lParam:LPARAM
CreateEditor    PROTO hWnd:HWND
AskFileName     PROTO hwndOwner:HWND
LoadTextFile    PROTO hWnd:HWND, lpFileName:DWORD
CountLines      PROTO lpText:DWORD, cbText:DWORD
ShowLineCount   PROTO hWnd:HWND, nLines:DWORD

IDM_OPEN        equ 1001
IDM_EXIT        equ 1002
IDM_ABOUT       equ 1003
IDC_EDIT        equ 2001
BUFFER_SIZE     equ 65536

        .data
ClassName       db "ViewerWindowClass", 0
AppName         db "Viewer", 0
EditClass       db "EDIT", 0
FilterString    db "Assembly sources", 0, "*.asm;*.inc", 0
                db "All files", 0, "*.*", 0, 0
LineFormat      db "%lu lines", 0
AboutText       db "A small file viewer.", 13, 10, "Written in MASM.", 0
OpenFailed      db "The file could not be opened.", 0
FileName        db MAX_PATH dup(0)

        .data?
hInstance       HINSTANCE ?
hWndMain        HWND ?
hWndEdit        HWND ?
hWndStatus      HWND ?
hMenu           HMENU ?
Buffer          db BUFFER_SIZE dup(?)
StatusBuffer    db 64 dup(?)
BytesRead       DWORD ?

        .code
start:
        invoke  GetModuleHandle, NULL
        mov     hInstance, eax
        invoke  WinMain, hInstance, NULL, NULL, SW_SHOWDEFAULT
        invoke  ExitProcess, eax

; ---------------------------------------------------------------------------
; WinMain: registers the window class, creates the main window and runs the
; message loop until WM_QUIT.
; ---------------------------------------------------------------------------
WinMain proc hInst:HINSTANCE, hPrevInst:HINSTANCE, CmdLine:LPSTR, CmdShow:DWORD
        LOCAL   wc:WNDCLASSEX
        LOCAL   msg:MSG
        LOCAL   hwnd:HWND

        mov     wc.cbSize, sizeof WNDCLASSEX
        mov     wc.style, CS_HREDRAW or CS_VREDRAW
        mov     wc.lpfnWndProc, offset WndProc
        mov     wc.cbClsExtra, NULL
        mov     wc.cbWndExtra, NULL
        push    hInst
        pop     wc.hInstance
        mov     wc.hbrBackground, COLOR_WINDOW + 1
        mov     wc.lpszMenuName, NULL
        mov     wc.lpszClassName, offset ClassName
        invoke  LoadIcon, NULL, IDI_APPLICATION
        mov     wc.hIcon, eax
        mov     wc.hIconSm, eax
        invoke  LoadCursor, NULL, IDC_ARROW
        mov     wc.hCursor, eax
        invoke  RegisterClassEx, addr wc

        invoke  CreateWindowEx, WS_EX_CLIENTEDGE, addr ClassName, addr AppName,
                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                640, 480, NULL, NULL, hInst, NULL
        mov     hwnd, eax
        mov     hWndMain, eax
        invoke  ShowWindow, hwnd, CmdShow
        invoke  UpdateWindow, hwnd

    .while TRUE
        invoke  GetMessage, addr msg, NULL, 0, 0
        .break .if (!eax)
        invoke  TranslateMessage, addr msg
        invoke  DispatchMessage, addr msg
    .endw
        mov     eax, msg.wParam
        ret
WinMain endp

; ---------------------------------------------------------------------------
; WndProc: the main window's procedure.
; ---------------------------------------------------------------------------
WndProc proc hWnd:HWND, uMsg:UINT, wParam:WPARAM, lParam:LPARAM
        .if uMsg == WM_CREATE
            invoke  CreateEditor, hWnd
            invoke  CreateMenu
            mov     hMenu, eax
            call    BuildMenu
            invoke  SetMenu, hWnd, hMenu

        .elseif uMsg == WM_SIZE
            mov     eax, lParam
            mov     edx, eax
            and     eax, 0FFFFh
            shr     edx, 16
            sub     edx, 20
            invoke  MoveWindow, hWndEdit, 0, 0, eax, edx, TRUE
            mov     eax, lParam
            mov     edx, eax
            and     eax, 0FFFFh
            shr     edx, 16
            sub     edx, 20
            invoke  MoveWindow, hWndStatus, 0, edx, eax, 20, TRUE

        .elseif uMsg == WM_SETFOCUS
            invoke  SetFocus, hWndEdit

        .elseif uMsg == WM_COMMAND
            mov     eax, wParam
            and     eax, 0FFFFh
            .if eax == IDM_OPEN
                invoke  AskFileName, hWnd
                .if eax
                    invoke  LoadTextFile, hWnd, addr FileName
                .endif
            .elseif eax == IDM_ABOUT
                invoke  MessageBox, hWnd, addr AboutText, addr AppName, MB_OK
            .elseif eax == IDM_EXIT
                invoke  DestroyWindow, hWnd
            .endif

        .elseif uMsg == WM_DESTROY
            invoke  PostQuitMessage, NULL

        .else
            invoke  DefWindowProc, hWnd, uMsg, wParam, lParam
            ret
        .endif
        xor     eax, eax
        ret
WndProc endp

; ---------------------------------------------------------------------------
; BuildMenu: fills hMenu with a File and a Help menu.
; ---------------------------------------------------------------------------
        .data
MenuFile        db "&File", 0
MenuOpen        db "&Open...", 0
MenuExit        db "E&xit", 0
MenuHelp        db "&Help", 0
MenuAbout       db "&About", 0

        .code
BuildMenu proc uses ebx
        invoke  CreatePopupMenu
        mov     ebx, eax
        invoke  AppendMenu, ebx, MF_STRING, IDM_OPEN, addr MenuOpen
        invoke  AppendMenu, ebx, MF_SEPARATOR, 0, NULL
        invoke  AppendMenu, ebx, MF_STRING, IDM_EXIT, addr MenuExit
        invoke  AppendMenu, hMenu, MF_POPUP, ebx, addr MenuFile

        invoke  CreatePopupMenu
        mov     ebx, eax
        invoke  AppendMenu, ebx, MF_STRING, IDM_ABOUT, addr MenuAbout
        invoke  AppendMenu, hMenu, MF_POPUP, ebx, addr MenuHelp
        ret
BuildMenu endp

; ---------------------------------------------------------------------------
; CreateEditor: the read-only edit control and the status line below it.
; ---------------------------------------------------------------------------
CreateEditor proc hWnd:HWND
        invoke  CreateWindowEx, WS_EX_CLIENTEDGE, addr EditClass, NULL,
                WS_CHILD or WS_VISIBLE or WS_VSCROLL or WS_HSCROLL or \
                ES_MULTILINE or ES_AUTOVSCROLL or ES_AUTOHSCROLL or ES_READONLY,
                0, 0, 0, 0, hWnd, IDC_EDIT, hInstance, NULL
        mov     hWndEdit, eax
        invoke  GetStockObject, ANSI_FIXED_FONT
        invoke  SendMessage, hWndEdit, WM_SETFONT, eax, FALSE

        invoke  CreateWindowEx, 0, addr EditClass, NULL,
                WS_CHILD or WS_VISIBLE or ES_READONLY,
                0, 0, 0, 0, hWnd, 0, hInstance, NULL
        mov     hWndStatus, eax
        ret
CreateEditor endp

; ---------------------------------------------------------------------------
; AskFileName: the common Open dialog; eax is non-zero when a file was chosen.
; ---------------------------------------------------------------------------
AskFileName proc hwndOwner:HWND
        LOCAL   ofn:OPENFILENAME

        invoke  RtlZeroMemory, addr ofn, sizeof ofn
        mov     ofn.lStructSize, sizeof ofn
        push    hwndOwner
        pop     ofn.hwndOwner
        push    hInstance
        pop     ofn.hInstance
        mov     ofn.lpstrFilter, offset FilterString
        mov     ofn.lpstrFile, offset FileName
        mov     ofn.nMaxFile, MAX_PATH
        mov     ofn.Flags, OFN_FILEMUSTEXIST or OFN_PATHMUSTEXIST or OFN_HIDEREADONLY
        invoke  GetOpenFileName, addr ofn
        ret
AskFileName endp

; ---------------------------------------------------------------------------
; LoadTextFile: reads up to BUFFER_SIZE - 1 bytes into Buffer, shows them,
; and puts the line count on the status line.
; ---------------------------------------------------------------------------
LoadTextFile proc uses ebx hWnd:HWND, lpFileName:DWORD
        invoke  CreateFile, lpFileName, GENERIC_READ, FILE_SHARE_READ, NULL,
                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL
        .if eax == INVALID_HANDLE_VALUE
            invoke  MessageBox, hWnd, addr OpenFailed, addr AppName, MB_ICONERROR
            xor     eax, eax
            ret
        .endif
        mov     ebx, eax
        invoke  ReadFile, ebx, addr Buffer, BUFFER_SIZE - 1, addr BytesRead, NULL
        invoke  CloseHandle, ebx

        mov     ecx, BytesRead
        mov     byte ptr [Buffer + ecx], 0
        invoke  SetWindowText, hWndEdit, addr Buffer
        invoke  SetWindowText, hWnd, lpFileName

        invoke  CountLines, addr Buffer, BytesRead
        invoke  ShowLineCount, hWnd, eax
        mov     eax, TRUE
        ret
LoadTextFile endp

; ---------------------------------------------------------------------------
; CountLines: the number of lines in cbText bytes at lpText. A last line
; without a line end counts as a line.
; ---------------------------------------------------------------------------
CountLines proc uses esi edi lpText:DWORD, cbText:DWORD
        mov     esi, lpText
        mov     ecx, cbText
        xor     eax, eax
        xor     edi, edi
        jecxz   @done
@next:
        mov     dl, [esi]
        inc     esi
        cmp     dl, 10
        jne     @notEnd
        inc     eax
        xor     edi, edi
        jmp     @step
@notEnd:
        mov     edi, 1
@step:
        dec     ecx
        jnz     @next
        add     eax, edi
@done:
        ret
CountLines endp

; ---------------------------------------------------------------------------
; ShowLineCount: formats the count into StatusBuffer for the status line.
; ---------------------------------------------------------------------------
ShowLineCount proc hWnd:HWND, nLines:DWORD
        invoke  wsprintf, addr StatusBuffer, addr LineFormat, nLines
        invoke  SetWindowText, hWndStatus, addr StatusBuffer
        invoke  InvalidateRect, hWnd, NULL, TRUE
        ret
ShowLineCount endp

; ---------------------------------------------------------------------------
; CopyBytes: ecx bytes from esi to edi, four at a time where it can.
; ---------------------------------------------------------------------------
CopyBytes proc
        push    ecx
        shr     ecx, 2
        rep     movsd
        pop     ecx
        and     ecx, 3
        rep     movsb
        ret
CopyBytes endp

; ---------------------------------------------------------------------------
; UpperCase: turns the NUL-terminated string at esi into capitals in place.
; ---------------------------------------------------------------------------
UpperCase proc
@upNext:
        mov     al, [esi]
        test    al, al
        jz      @upDone
        cmp     al, 'a'
        jb      @upKeep
        cmp     al, 'z'
        ja      @upKeep
        sub     al, 20h
        mov     [esi], al
@upKeep:
        inc     esi
        jmp     @upNext
@upDone:
        ret
UpperCase endp

; ---------------------------------------------------------------------------
; StringLength: eax = length of the NUL-terminated string at lpString.
; ---------------------------------------------------------------------------
StringLength proc lpString:DWORD
        mov     edx, lpString
        mov     eax, edx
@lenNext:
        cmp     byte ptr [eax], 0
        je      @lenDone
        inc     eax
        jmp     @lenNext
@lenDone:
        sub     eax, edx
        ret
StringLength endp

end start
